/*
 * Records the steps of a traced test and later picks out those that a given result rests on. A
 * step is opened before its gains enter Z and closed after them, so its gains are the stretch of
 * entered between the two calls.
 */
#include "analysis/closure_trace.h"

void ClosureTrace::keepNeeded(const Marks& given, std::span<const int> y,
                              Marks& asked, std::vector<char>& keep) const {
  asked.clear();
  for (int b : y) {
    if (!given.has(b)) asked.set(b);
  }
  keep.assign(steps.size(), 0);
  // One backward pass is enough: whatever a step starts from entered Z before it, so only earlier
  // steps can supply it.
  for (int s = stepCount() - 1; s >= 0; --s) {
    bool feeds = false;
    for (int a : gains(s)) feeds = feeds || asked.has(a);
    if (!feeds) continue;
    keep[s] = 1;
    for (int a : from(s)) {
      if (!given.has(a)) asked.set(a);
    }
  }
}

ClosureTrace::Opened ClosureTrace::openStep(std::span<const int> from) {
  Opened opened{static_cast<int>(fromAttributes.size()),
                static_cast<int>(entered.size())};
  fromAttributes.insert(fromAttributes.end(), from.begin(), from.end());
  return opened;
}

void ClosureTrace::closeStep(int component, Opened opened) {
  const int gainsEnd = static_cast<int>(entered.size());
  if (gainsEnd == opened.gainsStart) {
    // Cuts the from list back to its old end, which requires that steps do not nest.
    fromAttributes.resize(opened.fromStart);
    return;
  }
  steps.push_back({component, opened.fromStart,
                   static_cast<int>(fromAttributes.size()), opened.gainsStart,
                   gainsEnd});
}
