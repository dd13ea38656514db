#ifndef FDPRESERVE_ANALYSIS_NORMAL_FORM_H_
#define FDPRESERVE_ANALYSIS_NORMAL_FORM_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/cover.h"
#include "analysis/keys.h"

// The normal forms a component can meet, lowest first.
enum class NormalForm { first, second, third, bcnf };

// What a design review says of one component (or of any set of attributes)
// under the dependencies of the whole schema.
struct ComponentDesign {
  KeySet keys;
  // A minimal cover of every dependency of the closure that lies inside
  // the component; complete unless the budget ran out.
  std::vector<IdDependency> projected;
  bool projectedComplete = true;
  // The highest normal form it meets, when decided; otherwise atLeast is
  // the highest one proven and form is empty.
  std::optional<NormalForm> form;
  NormalForm atLeast = NormalForm::first;
  // Below BCNF: one dependency X -> A that holds in the component with X
  // not a superkey of it, which breaks the next higher form.
  std::optional<IdDependency> violation;
};

// Keys, projected dependencies and normal form of the relation over
// attributes under the dependencies f (a cover of the schema's). Each
// question spends a budget of budgetUnits of its own.
ComponentDesign designOf(std::span<const int> attributes,
                         std::span<const IdDependency> f, int attributeCount,
                         std::uint64_t budgetUnits = Budget::kDefault);

#endif  // FDPRESERVE_ANALYSIS_NORMAL_FORM_H_
