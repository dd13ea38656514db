#include "model/dependency.h"

namespace {

const std::string kArrow = "->";

}  // namespace

Dependency::Dependency(const std::string& line) {
  std::string::size_type arrow = line.find(kArrow);
  if (arrow == std::string::npos) {
    first = convert(line);
    return;
  }
  first = convert(line.substr(0, arrow));
  second = convert(line.substr(arrow + kArrow.size()));
}

Set<std::string> Dependency::convert(const std::string& text) {
  Set<std::string> result;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type comma = text.find(',', start);
    if (comma == std::string::npos) {
      result.push(text.substr(start));
      break;
    }
    result.push(text.substr(start, comma - start));
    start = comma + 1;
  }
  return result;
}

bool Dependency::operator==(Dependency other) const {
  return first == other.first && second == other.second;
}
