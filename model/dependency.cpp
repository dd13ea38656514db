#include "model/dependency.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

const std::string_view kArrow = "->";

// The attribute-list rule on a view of the text, so that the sides of a
// line are read without copying them first.
Set<std::string> readList(std::string_view text) {
  Set<std::string> result;
  if (text.empty()) return result;
  // Room for the usual short list at once; a long one grows as it must,
  // since its names may repeat.
  std::size_t commas = 0;
  for (char c : text) commas += c == ',';
  result.reserve(static_cast<int>(std::min<std::size_t>(commas + 1, 64)));
  std::string_view::size_type start = 0;
  while (start < text.size()) {
    std::string_view::size_type comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      result.push(std::string(text.substr(start)));
      break;
    }
    result.push(std::string(text.substr(start, comma - start)));
    start = comma + 1;
  }
  return result;
}

}  // namespace

Dependency::Dependency(const std::string& line) {
  std::string_view text = line;
  std::string_view::size_type arrow = text.find(kArrow);
  if (arrow == std::string_view::npos) {
    first = readList(text);
    return;
  }
  first = readList(text.substr(0, arrow));
  second = readList(text.substr(arrow + kArrow.size()));
}

Set<std::string> Dependency::convert(const std::string& text) {
  return readList(text);
}

bool Dependency::operator==(Dependency other) const {
  return first == std::move(other.first) && second == std::move(other.second);
}
