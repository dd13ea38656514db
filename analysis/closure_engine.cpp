#include "analysis/closure_engine.h"

ClosureEngine::ClosureEngine(const DependencyIndex& f, int attributeCount)
    : f(&f), closed(attributeCount), pending(attributeCount) {}

void ClosureEngine::makeCounts() {
  for (int i = 0; i < f->size(); ++i) counts.push(f->leftCount(i));
  countsMade = true;
}

void ClosureEngine::reset() {
  if (!countsMade) makeCounts();
  closed.clear();
  counts.startRound();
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
