#ifndef FDPRESERVE_ANALYSIS_FD_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_FD_CLOSURE_H_

#include <cassert>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/adjacency.h"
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
  // outlive the closure.
  FdClosure(std::span<const IdDependency> f, int attributeCount);

  FdClosure(const FdClosure&) = delete;
  FdClosure& operator=(const FdClosure&) = delete;

  // Leaves dependency i out of the closures from now on, or takes it back.
  void disable(int i) { off[i] = 1; }
  void enable(int i) { off[i] = 0; }

  // Computes the closure of start, calling onDerived(a) for each attribute
  // a outside start that it derives; onDerived returns false to stop there.
  // True when the closure ran to its end.
  template <typename OnDerived>
  bool close(std::span<const int> start, OnDerived&& onDerived);
  bool close(std::span<const int> start) {
    return close(start, [](int) { return true; });
  }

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
  Adjacency uses;  // attribute to the dependencies with it on the left
  std::vector<int> unconditional;
  std::vector<char> off;
  LazyCounts counts;
  Marks closed;
  std::vector<int> pending;
  std::size_t pendingEnd = 0;
  std::uint64_t steps = 0;

  bool take(int a) {
    if (!closed.add(a)) return false;
    pending[pendingEnd++] = a;
    return true;
  }
  template <typename OnDerived>
  bool apply(int i, OnDerived& onDerived) {
    for (int b : f[i].right) {
      if (take(b) && !onDerived(b)) return false;
    }
    return true;
  }
};

template <typename OnDerived>
bool FdClosure::close(std::span<const int> start, OnDerived&& onDerived) {
  closed.clear();
  counts.startRound();
  pendingEnd = 0;
  steps = 0;
  for (int a : start) take(a);
  for (int i : unconditional) {
    ++steps;
    if (!off[i] && !apply(i, onDerived)) return false;
  }
  for (std::size_t next = 0; next < pendingEnd; ++next) {
    ++steps;
    for (int i : uses[pending[next]]) {
      ++steps;
      if (off[i] || !counts.countDown(i)) continue;
      if (!apply(i, onDerived)) return false;
    }
  }
  return true;
}

#endif  // FDPRESERVE_ANALYSIS_FD_CLOSURE_H_
