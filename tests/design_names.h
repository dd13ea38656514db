#ifndef FDPRESERVE_TESTS_DESIGN_NAMES_H_
#define FDPRESERVE_TESTS_DESIGN_NAMES_H_

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "analysis/cover.h"
#include "model/input.h"

// The design analyses' sets and dependencies as text for the tests: names
// joined by commas, a dependency as "X->Y", a list of them by "; ".
inline std::string namesText(const Input& input, std::span<const int> ids) {
  std::string out;
  for (int a : ids) {
    if (!out.empty()) out += ",";
    out += input.names().name(a);
  }
  return out;
}

inline std::string dependencyText(const Input& input, const IdDependency& d) {
  return namesText(input, d.left) + "->" + namesText(input, d.right);
}

inline std::string dependenciesText(const Input& input,
                                    std::span<const IdDependency> f) {
  std::string out;
  for (const IdDependency& d : f) {
    if (!out.empty()) out += "; ";
    out += dependencyText(input, d);
  }
  return out;
}

// The sets as text, each in input order of its names, sorted, for
// comparisons that do not depend on the order found.
inline std::string setsText(const Input& input,
                            const std::vector<std::vector<int>>& sets) {
  std::vector<std::string> each;
  for (std::vector<int> s : sets) {
    std::sort(s.begin(), s.end());
    each.push_back(namesText(input, s));
  }
  std::sort(each.begin(), each.end());
  std::string out;
  for (const std::string& s : each) out += (out.empty() ? "" : " ") + s;
  return out;
}

// The ids of names, which input must have.
inline std::vector<int> idsOf(const Input& input,
                              const std::vector<std::string>& names) {
  std::vector<int> out;
  for (const std::string& n : names) out.push_back(input.names().find(n));
  return out;
}

#endif  // FDPRESERVE_TESTS_DESIGN_NAMES_H_
