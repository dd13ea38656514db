#include "analysis/cover.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "analysis/attribute_ranks.h"
#include "analysis/dependency_index.h"
#include "analysis/fd_closure.h"
#include "analysis/marks.h"

namespace {

// Tests whether single-right dependencies, all but some removed, imply a
// dependency X -> a. A dependency whose right attribute is on no left side
// (a sink) can only derive that attribute, so the closure runs over the
// others alone, and the sinks' dependencies are looked at only when their
// attribute is the one asked for: an attribute that derives thousands of
// sinks costs a test nothing.
class Implication {
 public:
  Implication(const std::vector<IdDependency>& single,
              const std::vector<char>& kept, int attributeCount,
              const AttributeRanks* ranks)
      : single(single),
        kept(kept),
        innerOf(single.size(), -1),
        onLeft(attributeCount) {
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!kept[i]) continue;
      for (int b : single[i].left) onLeft.set(b);
    }
    sinkDeriving.resize(static_cast<std::size_t>(attributeCount));
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!kept[i]) continue;
      const int a = single[i].right[0];
      if (onLeft.has(a)) {
        innerOf[i] = static_cast<int>(inner.size());
        inner.push_back(single[i]);
      } else {
        sinkDeriving[a].push_back(static_cast<int>(i));
      }
    }
    closure = std::make_unique<FdClosure>(inner, attributeCount, ranks);
  }

  // Whether the dependencies kept, less dependency skip (or none when -1),
  // imply x -> a. enough, if not -1, is an attribute from which with x the
  // same dependencies derive a: deriving it answers yes as well.
  bool implies(std::span<const int> x, int a, int skip, int enough = -1) {
    if (std::find(x.begin(), x.end(), a) != x.end()) return true;
    const int off = skip >= 0 ? innerOf[skip] : -1;
    if (off >= 0) closure->disable(off);
    bool found;
    if (onLeft.has(a)) {
      found = !closure->close(
          x, [&](int b) { return b != a && b != enough; }, closure->rank(a));
    } else {
      found = !closure->close(
          x, [&](int b) { return b != enough; }, closure->rank(a));
      for (int h : sinkDeriving[a]) {
        if (found) break;
        if (h == skip || !kept[h]) continue;
        const std::vector<int>& l = single[h].left;
        if (std::all_of(l.begin(), l.end(),
                        [&](int b) { return closure->holds(b); })) {
          found = true;
          break;
        }
      }
    }
    if (off >= 0) closure->enable(off);
    return found;
  }

  // Leaves dependency i out from now on.
  void remove(int i) {
    if (innerOf[i] >= 0) closure->disable(innerOf[i]);
  }

 private:
  const std::vector<IdDependency>& single;
  const std::vector<char>& kept;  // the caller's, read as it changes
  std::vector<IdDependency> inner;
  std::vector<int> innerOf;  // single to inner, or -1 for a sink's
  std::vector<std::vector<int>> sinkDeriving;
  Marks onLeft;
  std::unique_ptr<FdClosure> closure;
};

// Marks, of the kept dependencies, each that repeats an earlier one's left
// side (as a set) and right attribute as not kept; sortedLeft gets every
// left side sorted and order the kept ones by left side, then position.
void dropRepeats(const std::vector<IdDependency>& single,
                 std::vector<char>& kept,
                 std::vector<std::vector<int>>& sortedLeft,
                 std::vector<std::size_t>& order) {
  sortedLeft.assign(single.size(), {});
  order.clear();
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (!kept[i]) continue;
    sortedLeft[i] = single[i].left;
    std::sort(sortedLeft[i].begin(), sortedLeft[i].end());
    order.push_back(i);
  }
  // By left side, right attribute and position: a repeat follows the
  // first of its kind.
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    if (sortedLeft[x] != sortedLeft[y]) return sortedLeft[x] < sortedLeft[y];
    if (single[x].right != single[y].right) {
      return single[x].right < single[y].right;
    }
    return x < y;
  });
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (sortedLeft[order[k - 1]] == sortedLeft[order[k]] &&
        single[order[k - 1]].right == single[order[k]].right) {
      kept[order[k]] = 0;
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) {
                     if (sortedLeft[x] != sortedLeft[y]) {
                       return sortedLeft[x] < sortedLeft[y];
                     }
                     return x < y;
                   });
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](std::size_t i) { return !kept[i]; }),
              order.end());
}

// Drops, in order, every kept dependency that the other kept ones imply.
void dropRedundant(const std::vector<IdDependency>& single,
                   std::vector<char>& kept, int attributeCount,
                   const AttributeRanks* ranks) {
  Implication test(single, kept, attributeCount, ranks);
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (!kept[i]) continue;
    const auto k = static_cast<int>(i);
    if (test.implies(single[i].left, single[i].right[0], k)) {
      kept[i] = 0;
      test.remove(k);
    }
  }
}

// The same, a chunk at a time: each dependency is tested against those
// kept before it and the others of its chunk, a chunk as large as what is
// kept before it, so that a large set with a small cover costs closures over
// about the cover, not over the whole set. What is
// dropped still follows from what is kept; a dependency that later ones imply
// stays, for dropRedundant to find.
void dropImpliedByEarlier(const std::vector<IdDependency>& single,
                          std::vector<char>& kept, int attributeCount,
                          const AttributeRanks* ranks) {
  std::vector<char> live(single.size(), 0);
  std::size_t keptBefore = 0;
  for (std::size_t begin = 0; begin < single.size();) {
    const std::size_t end =
        std::min(single.size(), begin + std::max<std::size_t>(256, keptBefore));
    for (std::size_t i = begin; i < end; ++i) live[i] = kept[i];
    Implication test(single, live, attributeCount, ranks);
    for (std::size_t i = begin; i < end; ++i) {
      if (!live[i]) continue;
      const auto k = static_cast<int>(i);
      if (test.implies(single[i].left, single[i].right[0], k)) {
        kept[i] = live[i] = 0;
        test.remove(k);
      } else {
        ++keptBefore;
      }
    }
    begin = end;
  }
}

}  // namespace

std::vector<IdDependency> minimalCover(std::span<const IdDependency> f,
                                       int attributeCount,
                                       const AttributeRanks* ranks) {
  // One dependency per right attribute that its left side does not hold.
  std::vector<IdDependency> single;
  for (const IdDependency& d : f) {
    for (int a : d.right) {
      if (std::find(d.left.begin(), d.left.end(), a) == d.left.end()) {
        single.push_back({d.left, {a}});
      }
    }
  }
  std::vector<char> kept(single.size(), 1);
  std::vector<std::vector<int>> sortedLeft;
  std::vector<std::size_t> order;

  // Dependencies that earlier ones imply go first, which in a large set are
  // most of them, so that the left sides of few are reduced; then every
  // one that the others imply, in order. Whether an attribute is extraneous
  // depends only on the closure, which neither step changes.
  dropRepeats(single, kept, sortedLeft, order);
  dropImpliedByEarlier(single, kept, attributeCount, ranks);
  {
    Implication test(single, kept, attributeCount, ranks);
    std::vector<int> without;
    std::vector<IdDependency> reduced = single;
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!kept[i]) continue;
      IdDependency& d = reduced[i];
      for (std::size_t k = 0; k < d.left.size();) {
        without.assign(d.left.begin(), d.left.end());
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
        // x - b derives a when it derives b, x being kept -> a.
        if (test.implies(without, d.right[0], -1, d.left[k])) {
          d.left = without;
        } else {
          ++k;
        }
      }
    }
    single = std::move(reduced);
  }
  dropRepeats(single, kept, sortedLeft, order);
  dropRedundant(single, kept, attributeCount, ranks);
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](std::size_t i) { return !kept[i]; }),
              order.end());

  // Groups the kept ones by left side, each group where its first stood.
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
  const DependencyIndex index(input);
  const AttributeRanks ranks(index, input.names().size());
  return minimalCover(f, input.names().size(), &ranks);
}
