#ifndef FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_
#define FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_

#include <span>
#include <type_traits>
#include <vector>

#include "analysis/dependency_index.h"
#include "analysis/lazy_counts.h"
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
  // false to stop early. Returns true when the closure ran to its end. An
  // onDerived that takes two numbers is also told the dependency that
  // derived a.
  template <typename OnDerived>
  bool close(std::span<const int> start, OnDerived&& onDerived);

  // The same, but gives up, returning false, once it has counted down
  // budget uses.
  template <typename OnDerived>
  bool close(std::span<const int> start, OnDerived&& onDerived, long budget);

  // The same closure, but every attribute it derives is taken up before
  // the rest of start, the latest first: from a long start whose front
  // holds what matters, it reaches what follows from that front without
  // counting down the uses of all of start first.
  template <typename OnDerived>
  bool closeDerivedFirst(std::span<const int> start, OnDerived&& onDerived);

  // A closure that grows one attribute at a time: open starts it as the
  // closure of the empty set, add puts an attribute and all that then
  // follows into it, and holds tells what it holds. Any other closure on
  // the engine ends it.
  void open();
  void add(int a);
  bool holds(int a) const { return closed.has(a); }

 private:
  // Sets up the counts, the first time a closure runs.
  void makeCounts();
  bool countsMade = false;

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
  std::size_t openNext = 0;  // the open closure's first attribute not yet
                             // counted down

  // How many left-side attributes each dependency still lacks in this
  // closure; set back by every closure in one step, made by the first one.
  LazyCounts counts;

  // closeDerivedFirst: the attributes of start, each once, in its order.
  std::vector<int> startOnce;

  // Sets every count back and empties the closure.
  void reset();
  // Counts down the uses of what the open closure took and has not yet.
  void drain();
  // Takes and reports what the dependencies with an empty left side derive;
  // false when onDerived says stop.
  template <typename OnDerived>
  bool takeUnconditional(OnDerived& onDerived);
  // Tells onDerived that dependency i derived b, if it takes both.
  template <typename OnDerived>
  static bool report(OnDerived& onDerived, int b, int i) {
    if constexpr (std::is_invocable_v<OnDerived&, int, int>) {
      return onDerived(b, i);
    } else {
      return onDerived(b);
    }
  }
  // Counts down the uses of a, and takes and reports what the dependencies
  // whose counts reach nought derive; false when onDerived says stop.
  template <typename OnDerived>
  bool countDown(int a, OnDerived& onDerived);
};

template <typename OnDerived>
bool ClosureEngine::close(std::span<const int> start, OnDerived&& onDerived) {
  return close(start, onDerived, -1);
}

template <typename OnDerived>
bool ClosureEngine::close(std::span<const int> start, OnDerived&& onDerived,
                          long budget) {
  reset();
  for (int a : start) take(a);
  if (!takeUnconditional(onDerived)) return false;
  // Attributes taken later are processed later, so the order in which
  // attributes are derived follows the waves of the closure.
  for (std::size_t next = 0; next < pendingEnd; ++next) {
    const int a = pending[next];
    if (budget >= 0 && (budget -= static_cast<long>(f->uses(a).size())) < 0) {
      return false;
    }
    if (!countDown(a, onDerived)) return false;
  }
  return true;
}

template <typename OnDerived>
bool ClosureEngine::takeUnconditional(OnDerived& onDerived) {
  for (int i : f->unconditional()) {
    for (int b : f->right(i)) {
      if (take(b) && !report(onDerived, b, i)) return false;
    }
  }
  return true;
}

template <typename OnDerived>
bool ClosureEngine::countDown(int a, OnDerived& onDerived) {
  for (int i : f->uses(a)) {
    if (!counts.countDown(i)) continue;
    for (int b : f->right(i)) {
      if (take(b) && !report(onDerived, b, i)) return false;
    }
  }
  return true;
}

template <typename OnDerived>
bool ClosureEngine::closeDerivedFirst(std::span<const int> start,
                                      OnDerived&& onDerived) {
  reset();
  startOnce.clear();
  for (int a : start) {
    if (closed.add(a)) startOnce.push_back(a);
  }
  if (!takeUnconditional(onDerived)) return false;
  // pending is a stack of the derived attributes not yet taken up.
  for (std::size_t next = 0;;) {
    int a;
    if (pendingEnd > 0) {
      a = pending[--pendingEnd];
    } else if (next < startOnce.size()) {
      a = startOnce[next++];
    } else {
      return true;
    }
    if (!countDown(a, onDerived)) return false;
  }
}

#endif  // FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_
