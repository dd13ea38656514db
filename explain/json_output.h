#ifndef FDPRESERVE_EXPLAIN_JSON_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_JSON_OUTPUT_H_

#include <ostream>

#include "analysis/design.h"
#include "analysis/explanation.h"
#include "explain/limits.h"

// Writes the explanation of every dependency as the start of one JSON
// document of format 4 (see the manual page), dependency by dependency as
// it goes, up to its member "first_lost_line". A lost dependency's Z is
// written whole, or, when that is much shorter, as what it adds to and
// lacks of the Z of an earlier lost one written whole. With all, the steps
// of a dependency that holds are every step the test took, not only the
// pruned derivation, and every Z is written whole; with rows, a lost
// dependency has its counterexample's two rows too, which follow from its
// Z. Further members may follow, each starting with a comma, before
// writeJsonEnd closes the document. With design, each component has the
// members of its design as well. Once the derivations written hold more
// than mostStepNames names in their steps, and unless all, a dependency that
// holds through components is written without its steps, marked
// "steps_omitted".
void writeJson(Explanation& explanation, bool all, bool rows, std::ostream& out,
               const Design* design = nullptr,
               long mostStepNames = kMostStepNames);

// Closes the document with the verdict; every dependency of explanation
// must have been explained.
void writeJsonEnd(const Explanation& explanation, std::ostream& out);

#endif  // FDPRESERVE_EXPLAIN_JSON_OUTPUT_H_
