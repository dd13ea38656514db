#ifndef FDPRESERVE_ANALYSIS_ENCLOSING_H_
#define FDPRESERVE_ANALYSIS_ENCLOSING_H_

#include <string>

#include "model/dependency.h"
#include "model/set.h"

// The closure of x under f: every attribute that x determines through the
// dependencies of f. The result lists x's names first, then those derived.
Set<std::string> enclosing(const Set<Dependency>& f, Set<std::string> x);

#endif  // FDPRESERVE_ANALYSIS_ENCLOSING_H_
