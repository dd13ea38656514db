#include "analysis/closure_engine.h"

ClosureEngine::ClosureEngine(const DependencyIndex& f, int attributeCount)
    : f(&f), closed(attributeCount), pending(attributeCount) {}

void ClosureEngine::makeCounts() {
  counts.resize(f->size());
  touched.resize(f->size());
  for (int i = 0; i < f->size(); ++i) {
    counts[i].left = counts[i].unmet = f->leftCount(i);
  }
}
