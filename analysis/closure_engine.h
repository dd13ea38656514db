#ifndef FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_
#define FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_

#include <span>
#include <vector>

#include "analysis/dependency_index.h"
#include "analysis/marks.h"

// Computes attribute closures under an indexed dependency set in time linear
// in the part of the set that the closure reaches: every dependency counts
// down the left-side attributes it still lacks and applies when none is
// left. Nothing is reset between closures but two generation numbers.
class ClosureEngine {
 public:
  // attributeCount bounds every attribute id that closures will meet; f
  // must outlive the engine.
  ClosureEngine(const DependencyIndex& f, int attributeCount);

  // A copy would share the index but not its owner's lifetime, and is never
  // needed; an engine is only moved into place.
  ClosureEngine(const ClosureEngine&) = delete;
  ClosureEngine& operator=(const ClosureEngine&) = delete;
  ClosureEngine(ClosureEngine&&) = default;
  ClosureEngine& operator=(ClosureEngine&&) = default;

  // Computes the closure of start, calling onDerived(a) for every attribute
  // a outside start that it derives, in the order derived; onDerived returns
  // false to stop early. Returns true when the closure ran to its end.
  template <typename OnDerived>
  bool close(std::span<const int> start, OnDerived&& onDerived);

  // The same, but gives up, returning false, once it has counted down
  // budget uses.
  template <typename OnDerived>
  bool close(std::span<const int> start, OnDerived&& onDerived, long budget);

 private:
  // Sets up the counts, the first time a closure runs.
  void makeCounts();

  // Puts a into the closure and queues it; false if it was in already.
  bool take(int a) {
    if (!closed.add(a)) return false;
    pending[pendingEnd++] = a;
    return true;
  }

  const DependencyIndex* f;  // not owned

  // The current closure, and its attributes in the order taken, whose uses
  // are counted down in turn; each is taken once, so pending has room for
  // every attribute.
  Marks closed;
  std::vector<int> pending;
  std::size_t pendingEnd = 0;

  // Dependency i still lacks counts[i].unmet left-side attributes in this
  // closure, of counts[i].left in all; every count that a closure lowered
  // is in touched[0 .. touchedEnd) and set back when the next one begins;
  // made by the first closure. Both numbers lie side by side, so that a
  // count costs one memory access. Both lists are written in place, without
  // a check of their size, in the closure's innermost loop.
  struct Count {
    int unmet;
    int left;
  };
  std::vector<Count> counts;
  std::vector<int> touched;
  std::size_t touchedEnd = 0;
};

template <typename OnDerived>
bool ClosureEngine::close(std::span<const int> start, OnDerived&& onDerived) {
  return close(start, onDerived, -1);
}

template <typename OnDerived>
bool ClosureEngine::close(std::span<const int> start, OnDerived&& onDerived,
                          long budget) {
  if (counts.empty()) makeCounts();
  closed.clear();
  for (std::size_t t = 0; t < touchedEnd; ++t) {
    counts[touched[t]].unmet = counts[touched[t]].left;
  }
  touchedEnd = 0;
  pendingEnd = 0;
  for (int a : start) take(a);
  for (int i : f->unconditional()) {
    for (int b : f->right(i)) {
      if (take(b) && !onDerived(b)) return false;
    }
  }
  // Attributes taken later are processed later, so the order in which
  // attributes are derived follows the waves of the closure.
  for (std::size_t next = 0; next < pendingEnd; ++next) {
    std::span<const int> uses = f->uses(pending[next]);
    if (budget >= 0 && (budget -= static_cast<long>(uses.size())) < 0) {
      return false;
    }
    for (int i : uses) {
      Count& c = counts[i];
      if (c.unmet == c.left) touched[touchedEnd++] = i;
      if (--c.unmet != 0) continue;
      for (int b : f->right(i)) {
        if (take(b) && !onDerived(b)) return false;
      }
    }
  }
  return true;
}

#endif  // FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_
