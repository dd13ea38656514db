#include "analysis/closure_engine.h"

ClosureEngine::ClosureEngine(const DependencyIndex& f, int attributeCount)
    : f(&f), closed(attributeCount), pending(attributeCount) {}

void ClosureEngine::makeCounts() {
  counts.resize(f->size());
  for (int i = 0; i < f->size(); ++i) {
    counts[i] = {f->leftCount(i), f->leftCount(i), 0};
  }
}

void ClosureEngine::reset() {
  if (counts.empty()) makeCounts();
  closed.clear();
  if (++generation == 0) {
    // After 2^32 closures the stamps wrap: forget every old one.
    for (Count& c : counts) c.stamp = 0;
    generation = 1;
  }
  pendingEnd = 0;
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
  for (; openNext < pendingEnd; ++openNext) countDown(pending[openNext], any);
}
