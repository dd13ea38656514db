#include "analysis/dependency_index.h"

DependencyIndex::DependencyIndex(const Set<Dependency>& f, AttributeIds& ids)
    : DependencyIndex(f, ids, std::vector<char>(f.getSize(), 1)) {}

DependencyIndex::DependencyIndex(const Set<Dependency>& f, AttributeIds& ids,
                                 const std::vector<char>& keep)
    : f(&f) {
  for (int i = 0; i < size(); ++i) {
    if (keep[i] && left(i).empty()) unconditionalList.push_back(i);
  }
  usesOf = Adjacency(ids.size(), [&](auto&& emit) {
    for (int i = 0; i < size(); ++i) {
      if (!keep[i]) continue;
      for (int a : left(i)) emit(a, i);
    }
  });
}
