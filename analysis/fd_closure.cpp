#include "analysis/fd_closure.h"

namespace {

// Of each dependency, its left attribute on the fewest left sides of f, the
// first of those on ties; -1 for an empty left side.
std::vector<int> rarestLeft(std::span<const IdDependency> f,
                            int attributeCount) {
  std::vector<int> onLeft(static_cast<std::size_t>(attributeCount), 0);
  for (const IdDependency& d : f) {
    for (int a : d.left) ++onLeft[a];
  }
  std::vector<int> rarest(f.size(), -1);
  for (std::size_t i = 0; i < f.size(); ++i) {
    for (int a : f[i].left) {
      if (rarest[i] == -1 || onLeft[a] < onLeft[rarest[i]]) rarest[i] = a;
    }
  }
  return rarest;
}

}  // namespace

FdClosure::FdClosure(std::span<const IdDependency> f, int attributeCount,
                     const AttributeRanks* ranks)
    : f(f),
      ranks(ranks),
      off(f.size(), 0),
      watch(f.size(), Watch{0, -1, 0}),
      waiting(static_cast<std::size_t>(attributeCount), Waiting{-1, 0}),
      closed(attributeCount),
      used(attributeCount),
      pending(attributeCount) {
  const std::vector<int> rarest = rarestLeft(f, attributeCount);
  triggers = Adjacency(attributeCount, [&](auto&& emit) {
    for (int i = 0; i < static_cast<int>(f.size()); ++i) {
      if (rarest[i] != -1) emit(rarest[i], i);
    }
  });
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    if (f[i].left.empty()) unconditional.push_back(i);
  }
}
