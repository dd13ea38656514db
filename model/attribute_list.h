#ifndef FDPRESERVE_MODEL_ATTRIBUTE_LIST_H_
#define FDPRESERVE_MODEL_ATTRIBUTE_LIST_H_

#include <string_view>

// The one rule for reading an attribute list: names separated by commas,
// nothing trimmed; an empty item before a comma is the empty name, and a
// comma at the very end adds nothing. Calls onName(name) for every name in
// order, repeats included; an empty text has no names.
template <typename OnName>
void forEachName(std::string_view text, OnName&& onName) {
  std::string_view::size_type start = 0;
  while (start < text.size()) {
    const std::string_view::size_type comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      onName(text.substr(start));
      return;
    }
    onName(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// Where the right side of a dependency line begins: after the first "->".
// The left side is the text before it; a line without an arrow is all left
// side, and then both are npos.
inline std::string_view::size_type arrowOf(std::string_view line) {
  return line.find("->");
}

#endif  // FDPRESERVE_MODEL_ATTRIBUTE_LIST_H_
