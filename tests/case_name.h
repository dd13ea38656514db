#ifndef FDPRESERVE_TESTS_CASE_NAME_H_
#define FDPRESERVE_TESTS_CASE_NAME_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

// The name of a parameterised case for ctest and GoogleTest: its number,
// then the bytes of text that tell it, letters and digits as they stand
// and every other byte by a short word, so that a failing case reads as
// what it tests. Only letters, digits and underscores.
inline std::string caseName(std::size_t index, std::string_view text) {
  std::string name = "c";
  name.append(std::to_string(index)).append("_");
  for (unsigned char c : text) {
    if (name.size() > 60) break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= '0' && c <= '9')) {
      name += static_cast<char>(c);
      continue;
    }
    std::string word;
    switch (c) {
      case ',':
        word = "comma";
        break;
      case '-':
        word = "dash";
        break;
      case '>':
        word = "gt";
        break;
      case ' ':
        word = "blank";
        break;
      case '\n':
        word = "LF";
        break;
      case '\r':
        word = "CR";
        break;
      case 0x1A:
        word = "EOF";
        break;
      case '"':
        word = "quote";
        break;
      default:
        word = "x";
        word += "0123456789ABCDEF"[c >> 4];
        word += "0123456789ABCDEF"[c & 15];
    }
    if (name.back() != '_') name += '_';
    name += word + "_";
  }
  while (name.back() == '_') name.pop_back();
  return name;
}

// Prints a byte string of a case as GoogleTest prints strings, with escapes.
inline std::string shownBytes(const std::string& bytes) {
  return testing::PrintToString(bytes);
}

#endif  // FDPRESERVE_TESTS_CASE_NAME_H_
