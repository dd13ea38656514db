#ifndef FDPRESERVE_ANALYSIS_FD_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_FD_CLOSURE_H_

#include <cassert>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/adjacency.h"
#include "analysis/attribute_ranks.h"
#include "analysis/cover.h"
#include "analysis/lazy_counts.h"
#include "analysis/marks.h"

// Attribute closures under a list of dependencies in attribute ids, such as
// a cover or a projection that the design analyses make, in time linear in
// the part of the list that the closure reaches (the input's own
// dependencies are closed by ClosureEngine). Single dependencies can be
// switched off and on again, as a redundancy test needs.
class FdClosure {
 public:
  // attributeCount bounds every id of f and of the closures' starts; f must
  // outlive the closure. ranks, if given, must rank f's attribute graph
  // topologically (an edge never leads to a lower rank), and must outlive
  // the closure too.
  FdClosure(std::span<const IdDependency> f, int attributeCount,
            const AttributeRanks* ranks = nullptr);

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
  // counted down. What the analyses charge to their budgets.
  std::uint64_t work() const { return steps; }

 private:
  std::span<const IdDependency> f;
  const AttributeRanks* ranks;  // not owned; may be null
  Adjacency uses;  // attribute to the dependencies with it on the left
  std::vector<int> unconditional;
  std::vector<char> off;
  LazyCounts counts;
  Marks closed;
  std::vector<int> pending;
  std::size_t pendingEnd = 0;
  std::size_t processed = 0;  // of pending, the attributes whose uses are
                              // counted down
  int closedLimit = INT_MAX;
  std::uint64_t steps = 0;
  std::vector<int> appliedList;

  bool take(int a) {
    if (!closed.add(a)) return false;
    pending[pendingEnd++] = a;
    return true;
  }
  // Counts down the uses of what the closure took and has not yet.
  template <typename OnDerived>
  bool drain(OnDerived& onDerived);

  template <typename OnDerived>
  bool apply(int i, OnDerived& onDerived) {
    appliedList.push_back(i);
    for (int b : f[i].right) {
      if (take(b) && !onDerived(b)) return false;
    }
    return true;
  }
};

template <typename OnDerived>
bool FdClosure::close(std::span<const int> start, OnDerived&& onDerived,
                      int limit) {
  closed.clear();
  counts.startRound();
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
    for (int i : uses[a]) {
      ++steps;
      if (off[i] || !counts.countDown(i)) continue;
      if (!apply(i, onDerived)) {
        ++processed;
        return false;
      }
    }
  }
  return true;
}

#endif  // FDPRESERVE_ANALYSIS_FD_CLOSURE_H_
