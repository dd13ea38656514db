#ifndef FDPRESERVE_EXPLAIN_DESIGN_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_DESIGN_OUTPUT_H_

#include <ostream>
#include <span>
#include <vector>

#include "analysis/design.h"
#include "analysis/explanation.h"
#include "io/chunked_writer.h"

// The design part of the explanation: the keys of all the attributes, a
// minimal cover, and each component's keys, projected dependencies and
// normal form, with the witness of the form it breaks.

// The paragraph "design:", in UTF-8 with LF line ends, after the repair's.
// addedDesigns are those of the repair's added components, told after the
// original ones and numbered on from them, as in the repaired input.
void writeDesignText(const Explanation& e, const Design& design,
                     std::span<const ComponentDesign> addedDesigns,
                     std::ostream& out);

// The members of one component's object, each preceded by ", ": "keys",
// "keys_complete", "projected", "projected_complete", "normal_form", and
// "violation" below BCNF ("normal_form_bounds" when undecided).
void writeComponentDesignJson(const Explanation& e, const ComponentDesign& c,
                              ChunkedWriter& out);

// The top-level members "keys", "keys_complete" and "cover", each on a
// line of its own preceded by a comma.
void writeDesignJson(const Explanation& e, const Design& design,
                     std::ostream& out);

#endif  // FDPRESERVE_EXPLAIN_DESIGN_OUTPUT_H_
