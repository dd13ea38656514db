#ifndef FDPRESERVE_ANALYSIS_PRESERVE_H_
#define FDPRESERVE_ANALYSIS_PRESERVE_H_

#include <iostream>
#include <ostream>

#include "analysis/preservation_options.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

// True when d preserves f: every dependency X -> Y of f has Y inside the
// attributes that the components of d derive from X, each through closures
// under f cut to that component. Writes "ejj" to out (standard output unless
// given), without a line end, and flushes it when the result is true.
// options sets when the test takes its shortcuts.
bool preserve(const Decomposition& d, const Set<Dependency>& f,
              std::ostream& out = std::cout,
              const PreservationOptions& options = {});

#endif  // FDPRESERVE_ANALYSIS_PRESERVE_H_
