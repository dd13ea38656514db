/*
 * Builds the index that closures run on: each dependency is filed under the one or two left
 * attributes that the fewest left sides share, so a closure lacking them never looks at it. The
 * constructor counts the left sides, picks those attributes and lays out the tables; close() and
 * drain() in the header then read them. The choice counts every dependency of f, and switching one
 * off later leaves the tables as they are, since the closure tests off itself.
 */
#include "analysis/fd_closure.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace {

// Of each attribute, on how many left sides of f it is.
std::vector<int> leftCounts(std::span<const IdDependency> f,
                            int attributeCount) {
  std::vector<int> onLeft(static_cast<std::size_t>(attributeCount), 0);
  for (const IdDependency& d : f) {
    for (int a : d.left) ++onLeft[a];
  }
  return onLeft;
}

// Of each dependency, its left attribute on the fewest left sides of f, the
// first of those on ties; -1 for an empty left side.
std::vector<int> rarestLeft(std::span<const IdDependency> f,
                            const std::vector<int>& onLeft) {
  std::vector<int> rarest(f.size(), -1);
  for (std::size_t i = 0; i < f.size(); ++i) {
    for (int a : f[i].left) {
      // The strict comparison keeps the first on ties: a left side {0, 1, 2} with counts 3, 1, 1
      // yields 1.
      if (rarest[i] == -1 || onLeft[a] < onLeft[rarest[i]]) rarest[i] = a;
    }
  }
  return rarest;
}

// Of each dependency of two or more left attributes, the one on the fewest
// left sides after rarest, the first of those on ties; -1 for the others.
std::vector<int> secondRarestLeft(std::span<const IdDependency> f,
                                  const std::vector<int>& onLeft,
                                  const std::vector<int>& rarest) {
  std::vector<int> second(f.size(), -1);
  for (std::size_t i = 0; i < f.size(); ++i) {
    for (int a : f[i].left) {
      // Skipped by id, so an attribute repeated in a left side is never paired with itself.
      if (a == rarest[i]) continue;
      if (second[i] == -1 || onLeft[a] < onLeft[second[i]]) second[i] = a;
    }
  }
  return second;
}

}  // namespace

FdClosure::FdClosure(std::span<const IdDependency> f, int attributeCount,
                     const AttributeRanks* ranks)
    : FdClosure(f, attributeCount, ranks, Triggers::rarest) {}

FdClosure::FdClosure(std::span<const IdDependency> f, int attributeCount,
                     const AttributeRanks* ranks, Triggers by)
    : f(f),
      ranks(ranks),
      count(attributeCount),
      byPairs(by == Triggers::pairs),
      off(f.size(), 0),
      watch(f.size(), Watch{0, -1, 0}),
      waiting(static_cast<std::size_t>(attributeCount), Waiting{-1, 0}),
      closed(attributeCount),
      used(attributeCount),
      pending(attributeCount) {
  assert(!byPairs || attributeCount <= kMostPairAttributes);
  lefts = Adjacency(static_cast<int>(f.size()), [&](auto&& emit) {
    for (int i = 0; i < static_cast<int>(f.size()); ++i) {
      for (int a : f[i].left) emit(i, a);
    }
  });
  rights = Adjacency(static_cast<int>(f.size()), [&](auto&& emit) {
    for (int i = 0; i < static_cast<int>(f.size()); ++i) {
      for (int a : f[i].right) emit(i, a);
    }
  });
  const std::vector<int> onLeft = leftCounts(f, attributeCount);
  const std::vector<int> rarest = rarestLeft(f, onLeft);
  const std::vector<int> second =
      byPairs ? secondRarestLeft(f, onLeft, rarest) : std::vector<int>();
  triggers = Adjacency(attributeCount, [&](auto&& emit) {
    for (int i = 0; i < static_cast<int>(f.size()); ++i) {
      // With pairs, only dependencies lacking a second attribute are filed here; the others go to
      // pairTriggers, so none is filed in both.
      if (rarest[i] != -1 && (!byPairs || second[i] == -1)) emit(rarest[i], i);
    }
  });
  if (byPairs) {
    pairTriggers = Adjacency(attributeCount * attributeCount, [&](auto&& emit) {
      for (int i = 0; i < static_cast<int>(f.size()); ++i) {
        if (second[i] == -1) continue;
        const int a = std::min(rarest[i], second[i]);
        const int b = std::max(rarest[i], second[i]);
        // The smaller id leads, as in the key that drain() computes: with 9 attributes, 5 and 2
        // give 2 * 9 + 5 = 23.
        emit(a * attributeCount + b, i);
      }
    });
    pairsOf = Adjacency(attributeCount, [&](auto&& emit) {
      for (int i = 0; i < static_cast<int>(f.size()); ++i) {
        if (second[i] == -1) continue;
        // Filed under both attributes, because either may be taken up last and complete the pair.
        emit(rarest[i], i);
        emit(second[i], i);
      }
    });
    pairFirst = rarest;
    pairSecond = second;
    usedOrder.reserve(static_cast<std::size_t>(attributeCount));
  }
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    // No attribute triggers an empty left side, so close() applies these before it drains.
    if (f[i].left.empty()) unconditional.push_back(i);
  }
}

bool FdClosure::pairsPay(std::span<const IdDependency> f, int attributeCount) {
  if (attributeCount > kMostPairAttributes) return false;
  std::uint64_t held = 0;
  for (const IdDependency& d : f) {
    if (d.left.size() >= 2) held += d.left.size();
  }
  const auto n = static_cast<std::uint64_t>(attributeCount);
  // With 4 attributes there are 6 pairs, so the left sides counted must hold at least 12
  // attributes together.
  return n * (n - 1) / 2 <= held / 2;
}
