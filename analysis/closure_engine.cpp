/*
 * Sets up the engine's arrays and runs the closure that grows by single attributes. The
 * constructor only sizes the marks and the queue; reset builds the watches on first use, and later
 * closures inherit them as they were left. In an open closure, take queues attributes at
 * pendingEnd and drain visits them from openNext, so each add resumes where the last stopped.
 */
#include "analysis/closure_engine.h"

#include <algorithm>

ClosureEngine::ClosureEngine(const DependencyIndex& f, int attributeCount)
    : f(&f),
      closed(attributeCount),
      takenUp(attributeCount),
      pending(attributeCount) {}

// Each dependency on some attribute's list of uses watches the first
// attribute it is found under; one on none, left out of the index, never
// applies.
void ClosureEngine::makeWatches() {
  const int n = static_cast<int>(pending.size());
  leftStart.assign(f->size() + 1, 0);
  for (int i = 0; i < f->size(); ++i) {
    leftStart[i + 1] = leftStart[i] + f->leftCount(i);
  }
  lefts.resize(leftStart.back());
  for (int i = 0; i < f->size(); ++i) {
    std::span<const int> left = f->left(i);
    std::copy(left.begin(), left.end(), lefts.begin() + leftStart[i]);
  }
  watchAt.assign(f->size(), -1);
  watchStart.assign(n + 1, 0);
  // Prefix sums of list capacities: uses of sizes 2, 0 and 1 give starts 0, 2, 2 and 3.
  for (int a = 0; a < n; ++a) {
    watchStart[a + 1] = watchStart[a] + f->uses(a).size();
  }
  watchers.assign(watchStart[n], -1);
  watchCount.assign(n, 0);
  for (int a = 0; a < n; ++a) {
    for (int i : f->uses(a)) {
      // Already watched under a lower-numbered attribute; a second watch would make it be visited
      // twice.
      if (watchAt[i] != -1) continue;
      watchAt[i] = static_cast<int>(
          std::find(lefts.begin() + leftStart[i], lefts.end(), a) -
          lefts.begin());
      watchers[watchStart[a] + watchCount[a]++] = i;
    }
  }
  watchesMade = true;
}

void ClosureEngine::reset() {
  if (!watchesMade) makeWatches();
  closed.clear();
  takenUp.clear();
  pendingEnd = 0;
  work = 0;
}

void ClosureEngine::open() {
  reset();
  openNext = 0;
  auto any = [](int) { return true; };
  takeUnconditional(any);
  drain();
}

void ClosureEngine::add(int a) {
  if (take(a)) drain();
}

void ClosureEngine::drain() {
  auto any = [](int) { return true; };
  // pendingEnd is read afresh each round because countDown queues what it derives.
  for (; openNext < pendingEnd; ++openNext) countDown(pending[openNext], any);
}
