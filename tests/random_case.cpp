#include "tests/random_case.h"

#include <algorithm>

namespace {

// The text of an attribute list. A trailing empty name needs one more comma,
// because a comma at the very end adds nothing.
std::string listText(const Names& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ',';
    text += names[i];
  }
  if (!names.empty() && names.back().empty()) text += ',';
  return text;
}

}  // namespace

std::string inputText(const Case& c) {
  std::string text;
  for (const Names& component : c.components) {
    text += listText(component) + "\n";
  }
  text += "\n";
  for (const Fd& d : c.dependencies) {
    text += listText(d.first) + "->" + listText(d.second) + "\n";
  }
  return text;
}

Case randomCase(std::mt19937& rng) {
  Names pool = {"A", "B", "C", "", " ", "d e"};
  std::shuffle(pool.begin(), pool.end(), rng);
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  int attributes = 1 + below(6);
  // Names may repeat within a list; the list reads them once.
  auto names = [&](int count) {
    Names out;
    for (int i = 0; i < count; ++i) out.push_back(pool[below(attributes)]);
    return out;
  };
  Case c;
  int components = below(5);
  for (int j = 0; j < components; ++j) {
    c.components.push_back(names(1 + below(attributes)));
  }
  int dependencies = below(8);
  for (int i = 0; i < dependencies; ++i) {
    if (i > 0 && below(6) == 0) {
      c.dependencies.push_back(c.dependencies[below(i)]);  // a repeat
    } else {
      c.dependencies.push_back({names(below(4)), names(below(4))});
    }
  }
  return c;
}
