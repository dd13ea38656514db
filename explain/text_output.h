#ifndef FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_

#include <ostream>

#include "analysis/explanation.h"

// Writes the explanation for people, in UTF-8 with LF line ends, dependency
// by dependency as it goes: the components, each dependency with how it
// holds or why it is lost, and a summary line. Component j stands on input
// line j + 1, each dependency on the line it was read from. With all, every
// step of every dependency is shown; otherwise only the pruned derivations
// of those that hold through several components.
void writeText(Explanation& explanation, bool all, std::ostream& out);

#endif  // FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
