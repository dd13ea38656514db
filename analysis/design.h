#ifndef FDPRESERVE_ANALYSIS_DESIGN_H_
#define FDPRESERVE_ANALYSIS_DESIGN_H_

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/cover.h"
#include "analysis/keys.h"
#include "analysis/normal_form.h"
#include "model/input.h"

// The design part of a review: the keys of the relation of every attribute
// the input names, a minimal cover of its dependencies, and each read
// component's keys, projection and normal form, in input order.
struct Design {
  KeySet keys;
  std::vector<IdDependency> cover;
  std::vector<ComponentDesign> components;
};

// Analyses input's design, each inherently large question within a budget
// of budgetUnits of its own.
Design analyseDesign(const Input& input,
                     std::uint64_t budgetUnits = Budget::kDefault);

// The designs of further relations over input's attributes, such as the
// components a repair adds, each as analyseDesign gives a component's,
// under design's cover.
std::vector<ComponentDesign> designsOf(
    const Input& input, const Design& design,
    std::span<const std::vector<int>> relations,
    std::uint64_t budgetUnits = Budget::kDefault);

#endif  // FDPRESERVE_ANALYSIS_DESIGN_H_
