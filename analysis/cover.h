#ifndef FDPRESERVE_ANALYSIS_COVER_H_
#define FDPRESERVE_ANALYSIS_COVER_H_

#include <span>
#include <vector>

#include "model/input.h"

// A dependency in the input's attribute ids, each side distinct ids.
struct IdDependency {
  std::vector<int> left;
  std::vector<int> right;
};

// A minimal cover of the input's dependencies: equivalent to them, no
// dependency of it follows from the others, and no attribute can be dropped
// from either side of one without changing what the cover implies. The same
// input gives the same cover; dependencies and attributes keep the input's
// order as far as the reduction leaves them. Polynomial: with the right
// sides split to single attributes, one closure per left-side attribute and
// three per split dependency, each linear in the size of the dependencies; a
// closure stops at an attribute that an earlier test showed to derive its
// target, so a chain that every link derives the end of costs its length;
// an attribute that nothing derives and that every dependency deriving the
// target needs takes no closure, so one long left side of k such
// attributes costs O(k), not k closures. The tests of a dependency against
// those kept before it keep what closures of single attributes held, as
// bit sets of at most 4 MiB in all.
std::vector<IdDependency> minimalCover(const Input& input);

class AttributeRanks;

// The same for the dependencies f, whose ids lie below attributeCount.
// Dependencies with the same left side after the reduction are grouped into
// one, at the place of the first. ranks, if given, rank f's attribute graph
// topologically, and each closure stops at its target's rank.
std::vector<IdDependency> minimalCover(std::span<const IdDependency> f,
                                       int attributeCount,
                                       const AttributeRanks* ranks = nullptr);

#endif  // FDPRESERVE_ANALYSIS_COVER_H_
