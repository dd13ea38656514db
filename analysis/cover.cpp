#include "analysis/cover.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "analysis/adjacency.h"
#include "analysis/attribute_ranks.h"
#include "analysis/cycle_groups.h"
#include "analysis/dependency_index.h"
#include "analysis/fd_closure.h"
#include "analysis/marks.h"

namespace {

// What the redundancy tests of one set found, kept across the Implications
// over it as it grows by chunks and loses what they remove: per attribute,
// a test from it that held, and the removals counted so far.
struct Findings {
  // A test from one attribute that held: a kept dependency to target whose
  // left side the attribute reaches without target's, and the removals
  // counted then.
  struct Memo {
    int target = -1;
    int witness = -1;
    std::uint64_t removed = 0;
    std::uint64_t removedTo = 0;
  };
  // Of a sink's dependency in the current test, how many of its left
  // attributes the closure has taken up.
  struct Count {
    std::uint32_t stamp;
    int held;
  };

  Findings(std::size_t dependencies, int attributeCount)
      : memo(static_cast<std::size_t>(attributeCount)),
        removedTo(static_cast<std::size_t>(attributeCount), 0),
        count(dependencies, Count{0, 0}) {}

  Findings(const Findings&) = delete;
  Findings& operator=(const Findings&) = delete;

  std::vector<Memo> memo;  // by the attribute tested from
  std::uint64_t removed = 0;
  std::vector<std::uint64_t> removedTo;  // by right attribute
  std::vector<Count> count;              // by dependency
  std::uint32_t query = 0;

  // While the set only grows, what a closure held it holds from then on:
  // of the attributes whose test ran to its end, what that closure held,
  // each a bit set over the attributes, as many as kMostGrownBytes allows.
  // A test that takes up such an attribute holds at once when its target
  // is in that set. Empty while the set may lose dependencies.
  static constexpr std::size_t kMostGrownBytes = std::size_t{4} << 20;
  struct Grown {
    bool on = false;
    // While the set does not change at all, the second test from one
    // attribute takes its whole closure, which answers every later one
    // from it. Attributes that derive one another by dependencies of one
    // left attribute have one closure, and share it: on a dense set most
    // attributes do.
    bool fixed = false;
    std::size_t words = 0;
    std::vector<int> group;  // by attribute, while fixed: the closure's
    std::vector<int> slot;   // by attribute, or by group while fixed, or -1
    std::vector<std::uint64_t> bits;
    std::vector<char> whole;   // by slot: whether it is the whole closure
    std::vector<char> tested;  // by group, while fixed

    int key(int b) const { return group.empty() ? b : group[b]; }
    bool holds(int b, int a) const {
      const int s = slot[key(b)];
      if (s < 0) return false;
      const std::size_t at = static_cast<std::size_t>(s) * words;
      return (bits[at + static_cast<std::size_t>(a) / 64] >> (a % 64) & 1) != 0;
    }
    // Whether a test from b came before: a first one, which may stop
    // early, runs as it would without the closures.
    bool secondTest(int b) {
      if (tested.empty()) tested.assign(slot.size(), 0);
      const bool again = tested[key(b)] != 0;
      tested[key(b)] = 1;
      return again;
    }
    // Whether what is kept for b is its whole closure, which a test that
    // ran to its end or stopped at its target's rank may not have taken.
    bool hasWhole(int b) const {
      const int s = slot[key(b)];
      return s >= 0 && whole[static_cast<std::size_t>(s)] != 0;
    }
    bool room(int b) const {
      return slot[key(b)] >= 0 ||
             (bits.size() + words) * sizeof(std::uint64_t) <= kMostGrownBytes;
    }
    // Remembers members as what the closure of b holds: all of it when
    // complete.
    void remember(int b, std::span<const int> members, bool complete = false) {
      b = key(b);
      if (slot[b] < 0) {
        if (!room(b)) return;
        // Room for the whole allowance at once, so that growing never holds
        // the old and the new sets together; only the pages written are
        // taken.
        if (bits.capacity() == 0) {
          bits.reserve(std::min(kMostGrownBytes / sizeof(std::uint64_t),
                                words * slot.size()));
        }
        slot[b] = static_cast<int>(bits.size() / words);
        bits.resize(bits.size() + words, 0);
        whole.push_back(0);
      }
      if (complete) whole[static_cast<std::size_t>(slot[b])] = 1;
      std::uint64_t* row =
          bits.data() + static_cast<std::size_t>(slot[b]) * words;
      for (int a : members) row[a / 64] |= std::uint64_t{1} << (a % 64);
    }
  };
  Grown grown;

  // From now on the set does not change; groups gives each attribute a
  // group of those with the same closure under it, groupCount of them.
  void unchanging(int attributeCount, std::vector<int> groups, int groupCount) {
    onlyGrowing(attributeCount);
    grown.fixed = true;
    grown.group = std::move(groups);
    grown.slot.assign(static_cast<std::size_t>(groupCount), -1);
  }

  // From now on the set only grows.
  void onlyGrowing(int attributeCount) {
    grown.on = true;
    grown.fixed = false;
    grown.words = (static_cast<std::size_t>(attributeCount) + 63) / 64;
    grown.group.clear();
    grown.slot.assign(static_cast<std::size_t>(attributeCount), -1);
  }
};

// Tests whether single-right dependencies, all but some removed, imply a
// dependency X -> a. A dependency whose right attribute is on no left side
// (a sink) can only derive that attribute, so the closure runs over the
// others alone, and the sinks' dependencies are looked at only when their
// attribute is the one asked for: an attribute that derives thousands of
// sinks costs a test nothing.
//
// Up to the first time it derives a, a closure uses no dependency with a on
// its right, so what it reaches before depends only on the others. Each
// test from one attribute b that holds leaves a witness: a dependency to a
// whose left side the closure of b reaches without a's dependencies. A
// later test for a whose closure takes up b holds at once while that
// witness is kept and is not the one tested, and while no dependency with
// another right attribute was removed since, which could shrink what b
// reaches. A sink's dependencies count their left attributes as the
// closure takes them up, so a test stops at the first one that applies.
class Implication {
 public:
  // Over the dependencies that members marks, of which those that kept
  // marks take part in the tests; a member not kept takes part once add
  // is told of it.
  Implication(const std::vector<IdDependency>& single,
              const std::vector<char>& kept, int attributeCount,
              const AttributeRanks* ranks, Findings& found,
              const std::vector<char>* members = nullptr)
      : single(single),
        kept(kept),
        innerOf(single.size(), -1),
        takenBy(static_cast<std::size_t>(attributeCount), -1),
        takenAt(static_cast<std::size_t>(attributeCount), 0),
        onLeft(attributeCount),
        memo(found.memo),
        removed(found.removed),
        removedTo(found.removedTo),
        count(found.count),
        query(found.query),
        grown(found.grown) {
    const std::vector<char>& in = members != nullptr ? *members : kept;
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!in[i]) continue;
      for (int b : single[i].left) onLeft.set(b);
    }
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!in[i]) continue;
      const int a = single[i].right[0];
      if (onLeft.has(a)) {
        innerOf[i] = static_cast<int>(inner.size());
        singleOf.push_back(static_cast<int>(i));
        inner.push_back(single[i]);
      }
    }
    // Of each attribute, the sinks' dependencies with it on the left, by
    // right attribute and then position.
    std::vector<int> sinks;
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (in[i] && innerOf[i] < 0) sinks.push_back(static_cast<int>(i));
    }
    std::stable_sort(sinks.begin(), sinks.end(), [&](int x, int y) {
      return single[x].right[0] < single[y].right[0];
    });
    sinkUses = Adjacency(attributeCount, [&](auto&& emit) {
      for (int h : sinks) {
        for (int b : single[h].left) emit(b, h);
      }
    });
    sinkEmpty.resize(static_cast<std::size_t>(attributeCount));
    for (int h : sinks) {
      if (single[h].left.empty()) sinkEmpty[single[h].right[0]].push_back(h);
    }
    closure =
        std::make_unique<FdClosure>(inner, attributeCount, ranks,
                                    FdClosure::pairsPay(inner, attributeCount)
                                        ? FdClosure::Triggers::pairs
                                        : FdClosure::Triggers::rarest);
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (innerOf[i] >= 0 && !kept[i]) closure->disable(innerOf[i]);
    }
  }

  Implication(const Implication&) = delete;
  Implication& operator=(const Implication&) = delete;

  // Whether the dependencies kept, less dependency skip (or none when -1),
  // imply x -> a. enough, if not -1, is an attribute from which with x the
  // same dependencies derive a: deriving it answers yes as well. x must not
  // hold a.
  bool implies(std::span<const int> x, int a, int skip, int enough = -1) {
    // Right sides are split without their left attributes, and a reduced
    // left side is part of one.
    assert(std::find(x.begin(), x.end(), a) == x.end());
    const int off = skip >= 0 ? innerOf[skip] : -1;
    if (off >= 0) closure->disable(off);
    if (++query == 0) {
      for (Count& c : count) c.stamp = 0;
      query = 1;
    }
    int witness = -1;
    const bool sink = !onLeft.has(a);
    // Dependency h derives a: the test holds.
    auto heldBy = [&](int h) {
      witness = h;
      return true;
    };
    // The attribute whose closure a witness showed to derive a, when the
    // test holds by one: a remembered test from it, or the one attribute on
    // the left of a dependency that derives a.
    int decidedAt = -1;
    // Whether taking up b shows that x derives a, witness then set.
    auto reaches = [&](int b) {
      if (b == enough) return true;
      if (grown.on && grown.holds(b, a)) return true;
      const Memo& m = memo[b];
      if (m.target == a && m.witness != skip && kept[m.witness] &&
          removed - m.removed == removedTo[a] - m.removedTo) {
        decidedAt = b;
        return heldBy(m.witness);
      }
      if (!sink) return false;
      const std::span<const int> uses = sinkUses[b];
      auto it = std::lower_bound(
          uses.begin(), uses.end(), a,
          [&](int h, int target) { return single[h].right[0] < target; });
      for (; it != uses.end() && single[*it].right[0] == a; ++it) {
        const int h = *it;
        if (h == skip || !kept[h]) continue;
        Count& c = count[h];
        if (c.stamp != query) c = Count{query, 0};
        if (++c.held == static_cast<int>(single[h].left.size())) {
          if (single[h].left.size() == 1) decidedAt = b;
          return heldBy(h);
        }
      }
      return false;
    };
    // From one attribute, under a set that does not change: its whole
    // closure, once. The closure runs over the dependencies whose right
    // attribute some left side holds, which derive every such attribute
    // there is, so it tells exactly whether x derives a unless a is a
    // sink's, whose own dependencies count below. (A closure that holds
    // enough holds a too: with x it holds a left side that derives a.)
    if (grown.fixed && x.size() == 1 && skip < 0) {
      if (!grown.hasWhole(x[0]) && grown.secondTest(x[0]) && grown.room(x[0])) {
        closure->close(x);
        grown.remember(x[0], closure->members(), true);
      }
      if (grown.hasWhole(x[0])) {
        if (grown.holds(x[0], a)) return true;
        if (!sink) return false;
      }
    }
    bool found = false;
    if (sink) {
      for (int h : sinkEmpty[a]) {
        if (h != skip && kept[h]) {
          witness = h;
          found = true;
          break;
        }
      }
    }
    for (int b : x) {
      if (found) break;
      found = reaches(b);
    }
    // A test decided in its start runs no closure, so the last one's way
    // is not its own.
    const bool ran = !found;
    if (!found) {
      found = !closure->close(
          x, [&](int b) { return b != a && !reaches(b); }, closure->rank(a));
      if (found && witness == -1 && !closure->applied().empty() &&
          closure->holds(a)) {
        witness = singleOf[closure->applied().back()];
        if (single[witness].left.size() == 1) {
          decidedAt = single[witness].left[0];
        }
      }
      // A closure of one attribute that ran to its end, all of it in the
      // closure under what is kept.
      if (!found && grown.on && x.size() == 1) {
        grown.remember(x[0], closure->members());
      }
    }
    if (off >= 0) closure->enable(off);
    if (found && x.size() == 1 && witness >= 0) {
      memo[x[0]] = Memo{a, witness, removed, removedTo[a]};
    }
    if (found && ran && witness >= 0 && decidedAt >= 0) {
      rememberWay(decidedAt, a, witness);
    }
    return found;
  }

  // After a test that witness decided at attribute b: every attribute that
  // the last closure derived b from by dependencies of one left attribute,
  // one after another, derives b, and a with it, without a's own
  // dependencies, so it remembers the same witness. On a chain that every
  // link derives the end of, the test from each link then holds at once.
  // O(the dependencies the closure applied).
  void rememberWay(int b, int a, int witness) {
    if (++wayStamp == 0) {
      std::fill(takenAt.begin(), takenAt.end(), 0);
      wayStamp = 1;
    }
    for (int k : closure->applied()) {
      const int c = inner[k].right[0];
      if (takenAt[c] != wayStamp) {
        takenAt[c] = wayStamp;
        takenBy[c] = k;
      }
    }
    for (int c = b;;) {
      memo[c] = Memo{a, witness, removed, removedTo[a]};
      if (takenAt[c] != wayStamp) break;  // in the start
      const IdDependency& d = inner[takenBy[c]];
      if (d.left.size() != 1) break;
      takenAt[c] = 0;  // each attribute once on the way
      c = d.left[0];
    }
  }

  // Takes dependency i, a member that kept now marks, into the tests.
  void add(int i) {
    assert(kept[i]);
    if (innerOf[i] >= 0) closure->enable(innerOf[i]);
  }

  // Leaves dependency i out from now on.
  void remove(int i) {
    assert(!grown.on);
    if (innerOf[i] >= 0) closure->disable(innerOf[i]);
    ++removed;
    ++removedTo[single[i].right[0]];
  }

 private:
  using Memo = Findings::Memo;
  using Count = Findings::Count;

  const std::vector<IdDependency>& single;
  const std::vector<char>& kept;  // the caller's, read as it changes
  std::vector<IdDependency> inner;
  std::vector<int> innerOf;   // single to inner, or -1 for a sink's
  std::vector<int> singleOf;  // inner to single
  // Of the last closure, by attribute: the inner dependency that derived
  // it, where takenAt holds the current stamp.
  std::vector<int> takenBy;
  std::vector<std::uint32_t> takenAt;
  std::uint32_t wayStamp = 0;
  Adjacency sinkUses;
  std::vector<std::vector<int>> sinkEmpty;  // sinks' with an empty left
  Marks onLeft;
  // The caller's Findings.
  std::vector<Memo>& memo;
  std::uint64_t& removed;
  std::vector<std::uint64_t>& removedTo;
  std::vector<Count>& count;
  std::uint32_t& query;
  Findings::Grown& grown;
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
  Findings found(single.size(), attributeCount);
  Implication test(single, kept, attributeCount, ranks, found);
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (!kept[i]) continue;
    const auto k = static_cast<int>(i);
    if (test.implies(single[i].left, single[i].right[0], k)) {
      kept[i] = 0;
      test.remove(k);
    }
  }
}

// Drops every kept dependency that the ones kept before it imply, so that a
// large set with a small cover costs closures over about the cover, not
// over the whole set. The first chunk of 256 is tested as dropRedundant
// tests, each against all the others of it; after that each dependency
// only against those kept before it, a chunk at a time, a chunk as large as
// what is kept before it, its dependencies taken into the tests as they
// are kept. What is dropped still follows from what is kept; a dependency
// that later ones imply stays, for dropRedundant to find. Once the set
// only grows, what a closure of one attribute held it holds from then on,
// which answers the later tests that meet that attribute: on a dense set,
// whose single attributes soon derive nearly every attribute, most tests
// hold at their first step.
void dropImpliedByEarlier(const std::vector<IdDependency>& single,
                          std::vector<char>& kept, int attributeCount,
                          const AttributeRanks* ranks) {
  // What the tests take part in, and what the Implication of a chunk is
  // built over: the kept ones before it and its own.
  std::vector<char> live(single.size(), 0);
  std::vector<char> members(single.size(), 0);
  std::size_t keptBefore = 0;
  Findings found(single.size(), attributeCount);
  for (std::size_t begin = 0; begin < single.size();) {
    const std::size_t end =
        std::min(single.size(), begin + std::max<std::size_t>(256, keptBefore));
    const bool first = begin == 0;
    for (std::size_t i = begin; i < end; ++i) {
      members[i] = kept[i];
      if (first) live[i] = kept[i];
    }
    Implication test(single, live, attributeCount, ranks, found, &members);
    for (std::size_t i = begin; i < end; ++i) {
      if (!members[i]) continue;
      const auto k = static_cast<int>(i);
      if (test.implies(single[i].left, single[i].right[0], first ? k : -1)) {
        kept[i] = live[i] = members[i] = 0;
        if (first) test.remove(k);
      } else {
        ++keptBefore;
        if (!first) {
          live[i] = 1;
          test.add(k);
        }
      }
    }
    if (first) found.onlyGrowing(attributeCount);
    begin = end;
  }
}

// By attribute a: the attributes that no kept dependency derives and that
// the left side of every kept dependency deriving a holds. Without one of
// them no closure derives a, so a left side that derives a keeps it, and
// needs no test for it: a left side of k such attributes would take k
// closures. O(|F|): each list lies in the first left side deriving its
// attribute, and shrinks to each later one.
std::vector<std::vector<int>> neededToDerive(
    const std::vector<IdDependency>& single, const std::vector<char>& kept,
    int attributeCount) {
  std::vector<char> derived(static_cast<std::size_t>(attributeCount), 0);
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (kept[i]) derived[single[i].right[0]] = 1;
  }
  std::vector<std::vector<int>> needed(
      static_cast<std::size_t>(attributeCount));
  std::vector<char> seen(static_cast<std::size_t>(attributeCount), 0);
  Marks inLeft(attributeCount);
  for (std::size_t i = 0; i < single.size(); ++i) {
    if (!kept[i]) continue;
    const int a = single[i].right[0];
    std::vector<int>& common = needed[a];
    if (!seen[a]) {
      seen[a] = 1;
      for (int b : single[i].left) {
        if (!derived[b]) common.push_back(b);
      }
      continue;
    }
    if (common.empty()) continue;
    inLeft.clear();
    for (int b : single[i].left) inLeft.set(b);
    common.erase(std::remove_if(common.begin(), common.end(),
                                [&](int b) { return !inLeft.has(b); }),
                 common.end());
  }
  return needed;
}

// Adds to single one dependency per right attribute of x -> y that x does
// not hold.
void split(std::span<const int> x, std::span<const int> y,
           std::vector<IdDependency>& single) {
  for (int a : y) {
    if (std::find(x.begin(), x.end(), a) == x.end()) {
      single.push_back({{x.begin(), x.end()}, {a}});
    }
  }
}

// The minimal cover of single, dependencies of one right attribute each
// that their left sides do not hold.
std::vector<IdDependency> coverOfSplit(std::vector<IdDependency> single,
                                       int attributeCount,
                                       const AttributeRanks* ranks) {
  std::vector<char> kept(single.size(), 1);
  std::vector<std::vector<int>> sortedLeft;
  std::vector<std::size_t> order;

  // Dependencies that earlier ones imply go first, which in a large set are
  // most of them, so that the left sides of few are reduced; then, since the
  // reduced left sides are often of one attribute, whose closures the tests
  // against earlier ones keep, those that earlier ones imply once more; then
  // every one that the others imply, in order. Whether an attribute is
  // extraneous depends only on the closure, which no step changes.
  dropRepeats(single, kept, sortedLeft, order);
  dropImpliedByEarlier(single, kept, attributeCount, ranks);
  {
    // The reductions test against the kept dependencies as they stand.
    Findings found(single.size(), attributeCount);
    {
      // Attributes that reach one another by kept dependencies of one left
      // attribute have the same closure.
      const Adjacency next(attributeCount, [&](auto&& emit) {
        for (std::size_t i = 0; i < single.size(); ++i) {
          if (kept[i] && single[i].left.size() == 1) {
            emit(single[i].left[0], single[i].right[0]);
          }
        }
      });
      int groupCount = 0;
      std::vector<int> groups = cycleGroups(attributeCount, next, groupCount);
      found.unchanging(attributeCount, std::move(groups), groupCount);
    }
    Implication test(single, kept, attributeCount, ranks, found);
    const std::vector<std::vector<int>> needed =
        neededToDerive(single, kept, attributeCount);
    Marks isNeeded(attributeCount);
    std::vector<int> without;
    std::vector<IdDependency> reduced = single;
    for (std::size_t i = 0; i < single.size(); ++i) {
      if (!kept[i]) continue;
      IdDependency& d = reduced[i];
      isNeeded.clear();
      for (int b : needed[d.right[0]]) isNeeded.set(b);
      for (std::size_t k = 0; k < d.left.size();) {
        if (isNeeded.has(d.left[k])) {
          ++k;  // without it nothing derives the right side
          continue;
        }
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
  dropImpliedByEarlier(single, kept, attributeCount, ranks);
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

}  // namespace

std::vector<IdDependency> minimalCover(std::span<const IdDependency> f,
                                       int attributeCount,
                                       const AttributeRanks* ranks) {
  std::vector<IdDependency> single;
  for (const IdDependency& d : f) split(d.left, d.right, single);
  return coverOfSplit(std::move(single), attributeCount, ranks);
}

std::vector<IdDependency> minimalCover(const Input& input) {
  // Split straight from the input, with no copy of it whole beside.
  std::vector<IdDependency> single;
  for (int i = 0; i < input.dependencyCount(); ++i) {
    split(input.left(i), input.right(i), single);
  }
  const DependencyIndex index(input);
  const AttributeRanks ranks(index, input.names().size());
  return coverOfSplit(std::move(single), input.names().size(), &ranks);
}
