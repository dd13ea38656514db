#ifndef FDPRESERVE_ANALYSIS_CLOSURE_TRACE_H_
#define FDPRESERVE_ANALYSIS_CLOSURE_TRACE_H_

#include <span>
#include <vector>

#include "analysis/marks.h"

// What one traced test of a dependency X -> Y did, in attribute ids of the
// test that filled it. Z is the set that the test grows from X.
class ClosureTrace {
 public:
  // Z at the end, in the order its attributes entered: X first, then what
  // the closure of the empty set puts into components, then every step's
  // gains in turn.
  std::span<const int> reached() const { return entered; }

  // The attributes that entered Z from the closure of the empty set (it
  // derives them from nothing) and are not in X.
  std::span<const int> fromNothing() const {
    return std::span<const int>(entered).subspan(leftEnd, nothingEnd - leftEnd);
  }

  // Every extension of Z that gained something, in the order taken: the
  // component, Z cut to it when the step began, and what the step added to
  // Z, all of it in the closure of that under F cut to the component; a
  // step may add only part of that closure, as one that ends once Y is in
  // or one that follows dependencies inside the component.
  int stepCount() const { return static_cast<int>(steps.size()); }
  int component(int s) const { return steps[s].component; }
  std::span<const int> from(int s) const {
    return std::span<const int>(fromAttributes)
        .subspan(steps[s].fromStart, steps[s].fromEnd - steps[s].fromStart);
  }
  std::span<const int> gains(int s) const {
    return std::span<const int>(entered).subspan(
        steps[s].gainsStart, steps[s].gainsEnd - steps[s].gainsStart);
  }

  // The component found to hold X and Y when that decided the test, or -1.
  int inside() const { return insideComponent; }

  // Marks in keep, by step, the steps that lead to y: walking back from the
  // last step, a step is kept when it gains an attribute asked for, and then
  // its from is asked for too. Y is asked for first; attributes that given
  // holds (X) never are. Leaves asked holding what was asked for.
  void keepNeeded(const Marks& given, std::span<const int> y, Marks& asked,
                  std::vector<char>& keep) const;

 private:
  friend class ProjectedClosure;

  // Where a step being taken begins: openStep records its from, and
  // closeStep makes it a step of the component, or drops it again when it
  // gained nothing.
  struct Opened {
    int fromStart;
    int gainsStart;
  };
  Opened openStep(std::span<const int> from);
  void closeStep(int component, Opened opened);

  struct Step {
    int component;
    int fromStart, fromEnd;    // in fromAttributes
    int gainsStart, gainsEnd;  // in entered
  };

  // Z in the order of entry, and where X and the attributes derived from
  // nothing end in it.
  std::vector<int> entered;
  int leftEnd = 0;
  int nothingEnd = 0;

  std::vector<Step> steps;
  std::vector<int> fromAttributes;  // every step's from, back to back

  int insideComponent = -1;
};

#endif  // FDPRESERVE_ANALYSIS_CLOSURE_TRACE_H_
