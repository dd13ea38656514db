#include "analysis/dependency_index.h"

DependencyIndex::DependencyIndex(const Set<Dependency>& f, AttributeIds& ids) {
  std::size_t names = 0;
  for (int i = 0; i < f.getSize(); ++i) {
    names += f[i].getFirst().getSize() + f[i].getSecond().getSize();
  }
  sides.reserve(names);
  sideStart.reserve(2 * f.getSize() + 1);
  sideStart.push_back(0);
  for (int i = 0; i < f.getSize(); ++i) {
    const Set<std::string>& first = f[i].getFirst();
    const Set<std::string>& second = f[i].getSecond();
    for (int k = 0; k < first.getSize(); ++k) {
      sides.push_back(ids.intern(first[k]));
    }
    sideStart.push_back(static_cast<int>(sides.size()));
    for (int k = 0; k < second.getSize(); ++k) {
      sides.push_back(ids.intern(second[k]));
    }
    sideStart.push_back(static_cast<int>(sides.size()));
    if (first.getSize() == 0) unconditionalList.push_back(i);
  }

  usesOf = Adjacency(ids.size(), [&](auto&& emit) {
    for (int i = 0; i < size(); ++i) {
      for (int a : left(i)) emit(a, i);
    }
  });
}
