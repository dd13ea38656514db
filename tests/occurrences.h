#ifndef FDPRESERVE_TESTS_OCCURRENCES_H_
#define FDPRESERVE_TESTS_OCCURRENCES_H_

#include <string>

// How many times part occurs in text, overlapping ones counted.
inline int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

#endif  // FDPRESERVE_TESTS_OCCURRENCES_H_
