#ifndef FDPRESERVE_EXPLAIN_JSON_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_JSON_OUTPUT_H_

#include <functional>
#include <ostream>
#include <span>

#include "analysis/explanation.h"

// Writes the explanation of every dependency as one JSON document of
// format 1 (see the manual page), dependency by dependency as it goes.
// Component j stands on input line j + 1, dependency i on lines[i], one
// line for each dependency. With all, the steps of a dependency that holds
// are every step the test took, not only the pruned derivation. When more
// is given, it writes further members of the document, each starting with
// a comma, before the verdict that closes it. Returns the verdict: whether
// the decomposition preserves the dependencies.
bool writeJson(Explanation& explanation, std::span<const int> lines, bool all,
               std::ostream& out,
               const std::function<void(std::ostream&)>& more = {});

#endif  // FDPRESERVE_EXPLAIN_JSON_OUTPUT_H_
