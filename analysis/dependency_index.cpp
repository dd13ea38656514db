/*
 * Lists the dependencies with an empty left side on construction, and inverts the left sides into
 * per-attribute lists only when makeUses runs.
 */
#include "analysis/dependency_index.h"

DependencyIndex::DependencyIndex(const Input& input)
    : f(&input), attributeCount(input.names().size()) {
  for (int i = 0; i < size(); ++i) {
    if (left(i).empty()) unconditionalList.push_back(i);
  }
}

DependencyIndex::DependencyIndex(const Input& input,
                                 const std::vector<char>& keep)
    : f(&input), attributeCount(input.names().size()), keep(keep) {
  for (int i = 0; i < size(); ++i) {
    // Reads the parameter, not the member: it needs an entry for every dependency, even to keep
    // them all.
    if (keep[i] && left(i).empty()) unconditionalList.push_back(i);
  }
}

void DependencyIndex::makeUses() const {
  usesOf = Adjacency(attributeCount, [&](auto&& emit) {
    for (int i = 0; i < size(); ++i) {
      if (!keep.empty() && !keep[i]) continue;
      for (int a : left(i)) emit(a, i);
    }
  });
  usesMade = true;
}
