#ifndef FDPRESERVE_ANALYSIS_FD_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_FD_CLOSURE_H_

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/adjacency.h"
#include "analysis/attribute_ranks.h"
#include "analysis/cover.h"
#include "analysis/marks.h"

// Attribute closures under a list of dependencies in attribute ids, such as
// a cover or a projection that the design analyses make, in time linear in
// the part of the list that the closure reaches (the input's own
// dependencies are closed by ClosureEngine). Single dependencies can be
// switched off and on again, as a redundancy test needs.
//
// A dependency is first looked at when the closure takes up its left
// attribute that the fewest dependencies have on their left, and then only
// when the closure takes up the next attribute of its left side that it
// lacked: an attribute on many left sides, such as one that every
// dependency of a family shares, costs a closure nothing where the
// dependencies' rarer attributes are missing. A closure looks at a
// dependency at most once per attribute of its left side, so the time stays
// linear in the part of the list reached.
class FdClosure {
 public:
  // attributeCount bounds every id of f and of the closures' starts; f must
  // outlive the closure. ranks, if given, must rank f's attribute graph
  // topologically (an edge never leads to a lower rank), and must outlive
  // the closure too.
  FdClosure(std::span<const IdDependency> f, int attributeCount,
            const AttributeRanks* ranks = nullptr);

  // Where a dependency of two or more left attributes is first looked at:
  // when the closure takes up the rarest of them, or when it has taken up
  // the two rarest. The pairs cost each attribute taken up a look at every
  // pair it makes with those taken before, so they pay over few attributes
  // and many dependencies, where the closures are small and each attribute
  // is the rarest of many left sides. The closures, and the order in which
  // dependencies apply, are the same either way; only work() differs. The
  // pairs' table holds an entry for each ordered pair of attributes, at most
  // 4 MiB at kMostPairAttributes.
  enum class Triggers { rarest, pairs };
  FdClosure(std::span<const IdDependency> f, int attributeCount,
            const AttributeRanks* ranks, Triggers by);

  // Whether pairs pay for f: at most 1,024 attributes, and at most half as
  // many pairs of them as the left sides of two or more hold attributes, so
  // that even a closure of every attribute looks at no more pairs than the
  // rarest attributes would cost it.
  static bool pairsPay(std::span<const IdDependency> f, int attributeCount);
  static constexpr int kMostPairAttributes = 1024;

  FdClosure(const FdClosure&) = delete;
  FdClosure& operator=(const FdClosure&) = delete;

  // Leaves dependency i out of the closures from now on, or takes it back.
  void disable(int i) { off[i] = 1; }
  void enable(int i) { off[i] = 0; }

  // Computes the closure of start, calling onDerived(a) for each attribute
  // a outside start that it derives; onDerived returns false to stop there.
  // True when the closure ran to its end. With ranks, an attribute ranked
  // above limit is taken but not used: nothing ranked up to limit follows
  // from it, so the closure is exact up to limit and costs only the part of
  // f ranked up to it.
  template <typename OnDerived>
  bool close(std::span<const int> start, OnDerived&& onDerived,
             int limit = INT_MAX);
  bool close(std::span<const int> start, int limit = INT_MAX) {
    return close(
        start, [](int) { return true; }, limit);
  }

  // Puts a into the last closure, which must have run to its end, and
  // all that then follows, up to the same limit; work() counts on.
  void extend(int a) {
    if (!take(a)) return;
    auto none = [](int) { return true; };
    drain(none);
  }

  // The rank of attribute a, or 0 without ranks; the highest of attributes.
  int rank(int a) const { return ranks ? (*ranks)[a] : 0; }
  int highestRank(std::span<const int> attributes) const {
    int high = 0;
    for (int a : attributes) high = high > rank(a) ? high : rank(a);
    return ranks ? high : INT_MAX;
  }

  // The dependencies that the last closure applied, in order.
  std::span<const int> applied() const { return appliedList; }

  // What the last closure holds, and its attributes in the order taken.
  bool holds(int a) const { return closed.has(a); }
  std::span<const int> members() const {
    return std::span<const int>(pending).first(pendingEnd);
  }

  // The steps the last closure took: an attribute taken up or a dependency
  // looked at (at most once per attribute of its left side, each look
  // passing over what it had not passed before). What the analyses charge
  // to their budgets.
  std::uint64_t work() const { return steps; }

 private:
  std::span<const IdDependency> f;
  const AttributeRanks* ranks;  // not owned; may be null
  // The sides of f, one after another, so that looking at a dependency or
  // applying it reads none of its own storage.
  Adjacency lefts;
  Adjacency rights;
  // Attribute to the dependencies first looked at when it is taken up.
  Adjacency triggers;
  // With pairs, a * count + b, a below b, to the dependencies of two or more
  // left attributes first looked at once both are taken up, each
  // attribute's dependencies of such pairs, and the attributes the current
  // closure has taken up, in order.
  int count = 0;
  Adjacency pairTriggers;
  Adjacency pairsOf;  // attribute to the dependencies of its pairs
  std::vector<int> pairFirst, pairSecond;  // by dependency, or -1
  bool byPairs = false;
  std::vector<int> usedOrder;
  std::vector<int> unconditional;
  std::vector<char> off;
  // Of each dependency in the current round: how many attributes of its
  // left side, from the first, the closure has taken up, and the next
  // dependency waiting on the same attribute.
  struct Watch {
    int scanned;
    int next;
    std::uint32_t stamp;
  };
  std::vector<Watch> watch;
  // Of each attribute in the current round: the first dependency waiting
  // for the closure to take it up, or -1.
  struct Waiting {
    int first;
    std::uint32_t stamp;
  };
  std::vector<Waiting> waiting;
  std::uint32_t round = 0;  // 0 is never a round
  std::vector<int> ready;   // the dependencies that apply next, by number
  Marks closed;
  Marks used;  // what the closure took up, its dependencies looked at
  std::vector<int> pending;
  std::size_t pendingEnd = 0;
  std::size_t processed = 0;  // of pending, the attributes taken up
  int closedLimit = INT_MAX;
  std::uint64_t steps = 0;
  std::vector<int> appliedList;

  bool take(int a) {
    if (!closed.add(a)) return false;
    pending[pendingEnd++] = a;
    return true;
  }
  // Takes up what the closure took and has not yet.
  template <typename OnDerived>
  bool drain(OnDerived& onDerived);

  void startRound() {
    if (++round == 0) {
      // After 2^32 rounds the stamps wrap: forget every old one.
      for (Watch& w : watch) w.stamp = 0;
      for (Waiting& w : waiting) w.stamp = 0;
      round = 1;
    }
  }
  // Looks at dependency i: ready when the closure has taken up all of its
  // left side, else waiting for the first attribute of it not taken up.
  void look(int i) {
    Watch& w = watch[i];
    if (w.stamp != round) {
      w.stamp = round;
      w.scanned = 0;
    }
    const std::span<const int> left = lefts[i];
    const int size = static_cast<int>(left.size());
    while (w.scanned < size && used.has(left[w.scanned])) ++w.scanned;
    if (w.scanned == size) {
      ready.push_back(i);
      return;
    }
    Waiting& on = waiting[left[w.scanned]];
    if (on.stamp != round) {
      on.stamp = round;
      on.first = -1;
    }
    w.next = on.first;
    on.first = i;
  }

  template <typename OnDerived>
  bool apply(int i, OnDerived& onDerived) {
    appliedList.push_back(i);
    for (int b : rights[i]) {
      if (take(b) && !onDerived(b)) return false;
    }
    return true;
  }
};

template <typename OnDerived>
bool FdClosure::close(std::span<const int> start, OnDerived&& onDerived,
                      int limit) {
  closed.clear();
  used.clear();
  usedOrder.clear();
  startRound();
  pendingEnd = 0;
  processed = 0;
  steps = 0;
  appliedList.clear();
  for (int a : start) take(a);
  for (int i : unconditional) {
    ++steps;
    if (!off[i] && !apply(i, onDerived)) return false;
  }
  closedLimit = limit;
  return drain(onDerived);
}

template <typename OnDerived>
bool FdClosure::drain(OnDerived& onDerived) {
  for (; processed < pendingEnd; ++processed) {
    ++steps;
    const int a = pending[processed];
    if (ranks && (*ranks)[a] > closedLimit) continue;
    used.set(a);
    ready.clear();
    for (int i : triggers[a]) {
      ++steps;
      if (!off[i]) look(i);
    }
    if (byPairs) {
      // The pairs that a completes: looked up with each attribute taken up
      // before, or read off a's own pairs, whichever is shorter.
      const std::span<const int> own = pairsOf[a];
      if (usedOrder.size() < own.size()) {
        for (int c : usedOrder) {
          ++steps;
          const int key = a < c ? a * count + c : c * count + a;
          for (int i : pairTriggers[key]) {
            ++steps;
            if (!off[i]) look(i);
          }
        }
      } else {
        for (int i : own) {
          ++steps;
          const int other = pairFirst[i] == a ? pairSecond[i] : pairFirst[i];
          if (used.has(other) && !off[i]) look(i);
        }
      }
      usedOrder.push_back(a);
    }
    Waiting& on = waiting[a];
    if (on.stamp == round) {
      for (int i = on.first; i != -1;) {
        ++steps;
        const int next = watch[i].next;
        if (!off[i]) look(i);
        i = next;
      }
      on.first = -1;
    }
    // In the order of f, as they become ready.
    std::sort(ready.begin(), ready.end());
    for (int i : ready) {
      if (!apply(i, onDerived)) {
        ++processed;
        return false;
      }
    }
  }
  return true;
}

#endif  // FDPRESERVE_ANALYSIS_FD_CLOSURE_H_
