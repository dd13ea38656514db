#ifndef FDPRESERVE_TESTS_REFERENCE_H_
#define FDPRESERVE_TESTS_REFERENCE_H_

#include <string>

#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

// The plain reading of the analysis, step for step as the tool's rules state
// it, kept to cross-check the fast one on small inputs: a working copy of F
// for every closure, and every component visited in every pass.
namespace reference {

// The closure of x under f, by passes over a working list of f.
Set<std::string> enclosing(const Set<Dependency>& f, Set<std::string> x);

// Whether d preserves f; writes "ejj" to standard output when it does.
bool preserve(const Decomposition& d, const Set<Dependency>& f);

// A whole run on the given input bytes, in the order the tool runs: the
// report it writes, and what it writes to standard output.
struct Outcome {
  std::string report;
  std::string standardOutput;
};
Outcome run(const std::string& input);

}  // namespace reference

#endif  // FDPRESERVE_TESTS_REFERENCE_H_
