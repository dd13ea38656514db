/*
 * Splits a dependency line at its first arrow and turns each side into a set of names through
 * convert.
 */
#include "model/dependency.h"

#include "model/attribute_list.h"

Dependency::Dependency(const std::string& line) {
  const std::string_view text = line;
  const std::string_view::size_type arrow = arrowOf(text);
  if (arrow == std::string_view::npos) {
    first = convert(line);
    return;
  }
  first = convert(std::string(text.substr(0, arrow)));
  // Steps over the two-character arrow; for "A->" that is 3, the text's size, which substr
  // accepts.
  second = convert(std::string(text.substr(arrow + 2)));
}

Set<std::string> Dependency::convert(const std::string& text) {
  Set<std::string> result;
  forEachName(text,
              [&](std::string_view name) { result.push(std::string(name)); });
  return result;
}
