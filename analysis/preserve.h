#ifndef FDPRESERVE_ANALYSIS_PRESERVE_H_
#define FDPRESERVE_ANALYSIS_PRESERVE_H_

#include "analysis/preservation_options.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/input.h"
#include "model/set.h"

// True when the decomposition of input preserves its dependencies: every
// dependency X -> Y has Y inside the attributes that the components derive
// from X, each through closures under all the dependencies cut to that
// component.
// options sets when the test takes its shortcuts.
bool preserves(const Input& input, const PreservationOptions& options = {});

// The same verdict for the decomposition d and the dependencies f.
bool preserve(const Decomposition& d, const Set<Dependency>& f,
              const PreservationOptions& options = {});

#endif  // FDPRESERVE_ANALYSIS_PRESERVE_H_
