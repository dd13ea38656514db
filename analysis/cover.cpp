#include "analysis/cover.h"

#include <algorithm>
#include <cstddef>

#include "analysis/fd_closure.h"

namespace {

// Whether the closure of x under closure derives a.
bool derives(FdClosure& closure, std::span<const int> x, int a) {
  if (std::find(x.begin(), x.end(), a) != x.end()) return true;
  return !closure.close(x, [&](int b) { return b != a; });
}

}  // namespace

std::vector<IdDependency> minimalCover(std::span<const IdDependency> f,
                                       int attributeCount) {
  // One dependency per right attribute that its left side does not hold.
  std::vector<IdDependency> single;
  for (const IdDependency& d : f) {
    for (int a : d.right) {
      if (std::find(d.left.begin(), d.left.end(), a) == d.left.end()) {
        single.push_back({d.left, {a}});
      }
    }
  }

  // Drops every left attribute whose removal leaves the right attribute
  // derived. The closures are under the split dependencies as they came,
  // which are equivalent to the reduced ones at every step.
  {
    FdClosure closure(single, attributeCount);
    std::vector<IdDependency> reduced = single;
    std::vector<int> without;
    for (IdDependency& d : reduced) {
      for (std::size_t k = 0; k < d.left.size();) {
        without.assign(d.left.begin(), d.left.end());
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
        if (derives(closure, without, d.right[0])) {
          d.left = without;
        } else {
          ++k;
        }
      }
    }
    single = std::move(reduced);
  }

  // The reduction can make two the same: the later goes first, so that the
  // earlier stays where it stood.
  std::vector<char> kept(single.size(), 1);
  std::vector<std::vector<int>> sortedLeft(single.size());
  std::vector<std::size_t> order(single.size());
  for (std::size_t i = 0; i < single.size(); ++i) {
    sortedLeft[i] = single[i].left;
    std::sort(sortedLeft[i].begin(), sortedLeft[i].end());
    order[i] = i;
  }
  auto byLeft = [&](std::size_t x, std::size_t y) {
    return sortedLeft[x] < sortedLeft[y];
  };
  std::stable_sort(order.begin(), order.end(), byLeft);
  for (std::size_t k = 1; k < order.size(); ++k) {
    for (std::size_t q = k; q-- > 0;) {
      if (sortedLeft[order[q]] != sortedLeft[order[k]]) break;
      if (single[order[q]].right == single[order[k]].right) {
        kept[order[k]] = 0;
        break;
      }
    }
  }

  // Drops every dependency that the others kept so far imply, in order.
  {
    FdClosure closure(single, attributeCount);
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!kept[i]) closure.disable(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!kept[i]) continue;
      closure.disable(static_cast<int>(i));
      if (derives(closure, single[i].left, single[i].right[0])) {
        kept[i] = 0;
      } else {
        closure.enable(static_cast<int>(i));
      }
    }
  }

  // Groups the kept ones by left side, each group where its first stood:
  // order is sorted by the left side as a set, then by position.
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](std::size_t i) { return !kept[i]; }),
              order.end());
  std::vector<std::size_t> first(single.size());  // of i's group
  for (std::size_t k = 0; k < order.size(); ++k) {
    const bool same = k > 0 && sortedLeft[order[k]] == sortedLeft[order[k - 1]];
    first[order[k]] = same ? first[order[k - 1]] : order[k];
  }
  std::vector<IdDependency> cover;
  std::vector<std::size_t> at(single.size());  // of a group's first in cover
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (!kept[i]) continue;
    if (first[i] == i) {
      at[i] = cover.size();
      cover.push_back(single[i]);
    } else {
      cover[at[first[i]]].right.push_back(single[i].right[0]);
    }
  }
  return cover;
}

std::vector<IdDependency> minimalCover(const Input& input) {
  std::vector<IdDependency> f;
  f.reserve(static_cast<std::size_t>(input.dependencyCount()));
  for (int i = 0; i < input.dependencyCount(); ++i) {
    const std::span<const int> x = input.left(i);
    const std::span<const int> y = input.right(i);
    f.push_back({{x.begin(), x.end()}, {y.begin(), y.end()}});
  }
  return minimalCover(f, input.names().size());
}
