#include "analysis/dependency_index.h"

DependencyIndex::DependencyIndex(const Set<Dependency>& f, AttributeIds& ids)
    : f(&f) {
  for (int i = 0; i < size(); ++i) {
    if (left(i).empty()) unconditionalList.push_back(i);
  }
  usesOf = Adjacency(ids.size(), [&](auto&& emit) {
    for (int i = 0; i < size(); ++i) {
      for (int a : left(i)) emit(a, i);
    }
  });
}
