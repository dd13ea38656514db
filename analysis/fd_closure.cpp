#include "analysis/fd_closure.h"

FdClosure::FdClosure(std::span<const IdDependency> f, int attributeCount,
                     const AttributeRanks* ranks)
    : f(f),
      ranks(ranks),
      uses(attributeCount,
           [&](auto&& emit) {
             for (int i = 0; i < static_cast<int>(f.size()); ++i) {
               for (int a : f[i].left) emit(a, i);
             }
           }),
      off(f.size(), 0),
      closed(attributeCount),
      pending(attributeCount) {
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    counts.push(static_cast<int>(f[i].left.size()));
    if (f[i].left.empty()) unconditional.push_back(i);
  }
}
