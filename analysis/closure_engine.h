#ifndef FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_
#define FDPRESERVE_ANALYSIS_CLOSURE_ENGINE_H_

#include <span>
#include <type_traits>
#include <vector>

#include "analysis/dependency_index.h"
#include "analysis/marks.h"

// Computes attribute closures under an indexed dependency set, taking up
// the attributes of the closure one after another. Every dependency watches
// one attribute of its left side; when that attribute is taken up, the
// dependency looks, from there on around its left side, for one not taken
// up yet and watches it instead, or applies when there is none, as it
// would by counting down its left side. A closure thus costs, for each
// dependency it visits, one visit per attribute of its left side that enters
// and, in all, one pass over the left side: an attribute on the left of many
// dependencies costs them once, after which they watch others, not in every
// closure that holds it. The watches are kept from one closure to the next;
// nothing else is reset between closures but a generation number.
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

  // The same, but gives up, returning false, rather than make more than
  // budget visits of dependencies and looks at their left sides.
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
  // Sets up the watches, the first time a closure runs.
  void makeWatches();
  bool watchesMade = false;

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
  Marks takenUp;  // the attributes of closed whose watchers were visited
  std::vector<int> pending;
  std::size_t pendingEnd = 0;
  std::size_t openNext = 0;  // the open closure's first attribute not yet
                             // counted down

  // The left sides, dependency i's at lefts[leftStart[i]] on, up to
  // leftStart[i + 1]; the watches: by dependency, the position in lefts of
  // the attribute it watches; by attribute, the dependencies that watch it, in
  // watchers[watchStart[a]] on, watchCount[a] of them. Attribute a has room
  // for every dependency with it on the left, so that moving a watch
  // allocates nothing. A watch moves to the end of a list, so that the
  // lists start in the order of the dependencies, as the closures of an
  // explanation prefer.
  std::vector<int> lefts;
  std::vector<int> leftStart;
  std::vector<int> watchAt;
  std::vector<int> watchers;
  std::vector<std::size_t> watchStart;
  std::vector<int> watchCount;
  long work = 0;  // visits and looks of the current closure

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
  // Visits the dependencies that watch a, which has entered the closure:
  // each watches another attribute of its left side that the closure
  // lacks, or applies, and what it derives is taken and reported; false
  // when onDerived says stop.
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
    // An attribute is not taken up unless the budget covers a visit of
    // each dependency it is on the left of, as many as may watch it.
    const int a = pending[next];
    if (budget >= 0 && work + static_cast<long>(f->uses(a).size()) > budget) {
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
  takenUp.set(a);
  int* list = watchers.data() + watchStart[a];
  const int count = watchCount[a];
  int kept = 0;  // the watchers that stay, moved to the front
  long spent = 0;
  for (int w = 0; w < count; ++w) {
    const int i = list[w];
    // The attributes from the watched one on around the left side: those
    // passed are taken up, and stay so until the closure is reset.
    const int begin = leftStart[i];
    const int end = leftStart[i + 1];
    int at = watchAt[i];
    int lacking = -1;
    int looks = 1;
    for (; looks < end - begin; ++looks) {
      if (++at == end) at = begin;
      if (!takenUp.has(lefts[at])) {
        lacking = at;
        break;
      }
    }
    spent += looks;
    if (lacking != -1) {
      watchAt[i] = lacking;
      const int b = lefts[lacking];
      watchers[watchStart[b] + watchCount[b]++] = i;
      continue;
    }
    list[kept++] = i;
    for (int b : f->right(i)) {
      if (take(b) && !report(onDerived, b, i)) {
        // The watchers not visited stay too.
        for (int v = w + 1; v < count; ++v) list[kept++] = list[v];
        watchCount[a] = kept;
        work += spent;
        return false;
      }
    }
  }
  watchCount[a] = kept;
  work += spent;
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
