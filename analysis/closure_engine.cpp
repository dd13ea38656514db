#include "analysis/closure_engine.h"

#include <algorithm>

ClosureEngine::ClosureEngine(const DependencyIndex& f, int attributeCount)
    : f(&f),
      closedAt(attributeCount, 0),
      countedAt(f.size(), 0),
      unmet(f.size(), 0) {}

void ClosureEngine::begin() {
  pending.clear();
  if (++generation == 0) {
    // After 2^32 closures the generation wraps: forget every old mark.
    std::fill(closedAt.begin(), closedAt.end(), 0);
    std::fill(countedAt.begin(), countedAt.end(), 0);
    generation = 1;
  }
}
