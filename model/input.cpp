/*
 * Appends components and dependencies to flat arrays of attribute numbers, with a start table
 * marking where each piece ends, and fills an input from sets in memory by numbering their names
 * through the input's own table.
 */
#include "model/input.h"

#include <string>

void Input::addComponent(std::span<const int> attributes,
                         const SourceLine& line) {
  componentAttributes.insert(componentAttributes.end(), attributes.begin(),
                             attributes.end());
  componentStart.push_back(componentAttributes.size());
  componentLines.push_back(line);
}

void Input::addDependency(std::span<const int> left, std::span<const int> right,
                          const SourceLine& line) {
  sides.insert(sides.end(), left.begin(), left.end());
  sideStart.push_back(sides.size());
  sides.insert(sides.end(), right.begin(), right.end());
  // Each dependency adds two ends: a first one with two attributes on the left and one on the
  // right makes sideStart 0, 2, 3.
  sideStart.push_back(sides.size());
  dependencyLines.push_back(line);
}

namespace {

std::vector<int> numbersOf(const Set<std::string>& s, NameTable& names) {
  std::vector<int> out;
  out.reserve(s.getSize());
  for (int k = 0; k < s.getSize(); ++k) out.push_back(names.intern(s[k]));
  return out;
}

}  // namespace

Input inputOf(const Decomposition& d, const Set<Dependency>& f, HashKey key) {
  Input input(key);
  std::size_t number = 1;
  for (int j = 0; j < d.getSize(); ++j, ++number) {
    input.addComponent(numbersOf(d[j], input.names()),
                       SourceLine{number, 0, 0, 0});
  }
  ++number;  // the empty line after the components
  for (int i = 0; i < f.getSize(); ++i, ++number) {
    const std::vector<int> left = numbersOf(f[i].getFirst(), input.names());
    const std::vector<int> right = numbersOf(f[i].getSecond(), input.names());
    input.addDependency(left, right, SourceLine{number, 0, 0, 0});
  }
  return input;
}
