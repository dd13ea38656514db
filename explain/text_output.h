#ifndef FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_

#include <ostream>

#include "analysis/explanation.h"

// Writes the explanation for people, in UTF-8 with LF line ends, dependency
// by dependency as it goes: a summary line, the components, and each
// dependency with how it holds or why it is lost. Component j stands on
// input line j + 1, each dependency on the line it was read from. With all,
// everything is shown, every step of every dependency; otherwise only the
// pruned derivations of those that hold through several components, and a
// large explanation is shortened where it says so (see the manual page).
void writeText(Explanation& explanation, bool all, std::ostream& out);

#endif  // FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
