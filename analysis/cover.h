#ifndef FDPRESERVE_ANALYSIS_COVER_H_
#define FDPRESERVE_ANALYSIS_COVER_H_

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
// order as far as the reduction leaves them. Polynomial: at most one
// closure per left-side attribute and one per dependency.
std::vector<IdDependency> minimalCover(const Input& input);

#endif  // FDPRESERVE_ANALYSIS_COVER_H_
