#ifndef FDPRESERVE_TESTS_ORACLE_H_
#define FDPRESERVE_TESTS_ORACLE_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A checker of dependency preservation written from the textbook definition
// rather than from the tool's algorithm, for cross-checking small cases.

using Names = std::vector<std::string>;
using Fd = std::pair<Names, Names>;  // left side, right side

// Projects F onto every component R (S -> closure_F(S) cut to R, for every
// subset S of R) and decides whether every X -> Y of F has Y inside the
// closure of X under the union of the projections. Gives no answer for
// cases too large for that: more than 64 names, or a component of more than
// 12 names.
std::optional<bool> preservesByDefinition(const std::vector<Names>& components,
                                          const std::vector<Fd>& dependencies);

// The same projections, and for every dependency, in order, whether it
// follows from them.
std::optional<std::vector<bool>> preservedByDefinition(
    const std::vector<Names>& components, const std::vector<Fd>& dependencies);

#endif  // FDPRESERVE_TESTS_ORACLE_H_
