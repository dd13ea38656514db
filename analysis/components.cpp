#include "analysis/components.h"

#include <algorithm>

Components::Components(const Input& input)
    : names(input.names().size()), start{0} {
  for (int j = 0; j < input.componentCount(); ++j) {
    for (int a : input.component(j)) attributes.push_back(a);
    start.push_back(static_cast<int>(attributes.size()));
  }
  firstAdded = count();
  readOf = Adjacency(names, [&](auto&& emit) {
    for (int j = 0; j < firstAdded; ++j) {
      for (int a : attributesOf(j)) emit(a, j);
    }
  });
}

bool Components::holds(int j, int a) const {
  if (j >= firstAdded) {
    assert(isIncluded(j));
    const std::vector<int>& holding = addedOf[a];
    return std::find(holding.begin(), holding.end(), j) != holding.end();
  }
  std::span<const int> holding = readOf[a];
  return std::binary_search(holding.begin(), holding.end(), j);
}

int Components::firstHolding(std::span<const int> x, std::span<const int> y,
                             std::size_t mostCandidates) const {
  int rarest = -1;
  for (std::span<const int> side : {x, y}) {
    for (int a : side) {
      if (rarest == -1 || readOf[a].size() < readOf[rarest].size()) {
        rarest = a;
      }
    }
  }
  if (rarest == -1) return -1;
  if (readOf[rarest].size() > mostCandidates) return -1;
  auto holdsAll = [&](int j, std::span<const int> side) {
    return std::all_of(side.begin(), side.end(),
                       [&](int a) { return holds(j, a); });
  };
  for (int j : readOf[rarest]) {
    if (holdsAll(j, x) && holdsAll(j, y)) return j;
  }
  return -1;
}

int Components::add(std::span<const int> with,
                    std::span<const int> determiningPart) {
  const int j = count();
  for (int a : with) {
    assert(a >= 0 && a < names);
    attributes.push_back(a);
  }
  start.push_back(static_cast<int>(attributes.size()));
  determining.emplace_back();
  if (with.size() <= kMostDetermined) {
    determining.back().assign(determiningPart.begin(), determiningPart.end());
  }
  if (determinersOf.empty()) determinersOf.resize(names);
  included.push_back(0);
  include(j, true);
  ++changes;
  return j;
}

void Components::include(int j, bool in) {
  assert(j >= firstAdded && j < count());
  char& flag = included[j - firstAdded];
  if (flag == in) return;
  flag = in;
  if (addedOf.empty()) addedOf.resize(names);
  auto update = [&](std::vector<int>& holding) {
    if (in) {
      holding.push_back(j);
    } else {
      holding.erase(std::find(holding.begin(), holding.end(), j));
    }
  };
  for (int a : attributesOf(j)) update(addedOf[a]);
  for (int a : determining[j - firstAdded]) update(determinersOf[a]);
  ++changes;
}
