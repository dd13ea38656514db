#ifndef FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_

#include <ostream>
#include <span>

#include "analysis/explanation.h"

// Writes the explanation for people, in UTF-8 with LF line ends, dependency
// by dependency as it goes: the components, each dependency with how it
// holds or why it is lost, and a summary line. Component j stands on input
// line j + 1, dependency i on lines[i], one line for each dependency. With
// all, every step of every dependency is shown; otherwise only the pruned
// derivations of those that hold through several components. Returns the
// verdict: whether the decomposition preserves the dependencies.
bool writeText(Explanation& explanation, std::span<const int> lines, bool all,
               std::ostream& out);

#endif  // FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
