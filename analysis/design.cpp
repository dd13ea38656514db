#include "analysis/design.h"

#include <numeric>

Design analyseDesign(const Input& input, std::uint64_t budgetUnits) {
  Design design;
  const int n = input.names().size();
  design.cover = minimalCover(input);
  std::vector<int> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  Budget keyBudget(budgetUnits);
  design.keys = candidateKeys(all, design.cover, n, keyBudget);
  design.components.reserve(static_cast<std::size_t>(input.componentCount()));
  for (int j = 0; j < input.componentCount(); ++j) {
    design.components.push_back(
        designOf(input.component(j), design.cover, n, budgetUnits));
  }
  return design;
}
