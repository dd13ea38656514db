#include "model/decomposition.h"

#include <cassert>

#include "io/line.h"
#include "model/dependency.h"

Decomposition::Decomposition(std::istream& input, std::ostream& report) {
  std::string line;
  while (readLine(input, line) && !line.empty()) {
    // Echo first, so the report holds the line exactly as written.
    writeLine(report, line);
    components.push_back(Dependency::convert(line));
  }
}

const Set<std::string>& Decomposition::operator[](int i) const {
  assert(i >= 0 && i < getSize());
  return components[i];
}
