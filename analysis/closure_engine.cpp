#include "analysis/closure_engine.h"

ClosureEngine::ClosureEngine(const DependencyIndex& f, int attributeCount)
    : f(&f), closed(attributeCount), counted(f.size()), unmet(f.size(), 0) {}
