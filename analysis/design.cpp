#include "analysis/design.h"

#include <numeric>

#include "analysis/attribute_ranks.h"
#include "analysis/dependency_index.h"
#include "analysis/fd_closure.h"
#include "analysis/relation_tests.h"

namespace {

// The design's closures run over the cover, by pairs where they pay.
FdClosure::Triggers triggersFor(std::span<const IdDependency> cover, int n) {
  return FdClosure::pairsPay(cover, n) ? FdClosure::Triggers::pairs
                                       : FdClosure::Triggers::rarest;
}

}  // namespace

Design analyseDesign(const Input& input, std::uint64_t budgetUnits) {
  Design design;
  const int n = input.names().size();
  // The cover's attribute graph has no edge that the input's lacks a path
  // for (a left attribute that reaches no right one would be extraneous),
  // so the input's ranks rank it too.
  const DependencyIndex index(input);
  const AttributeRanks ranks(index, n);
  design.cover = minimalCover(input);
  FdClosure closure(design.cover, n, &ranks, triggersFor(design.cover, n));
  RelationScratch scratch(n);
  std::vector<int> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  Budget keyBudget(budgetUnits);
  design.keys =
      candidateKeys(all, design.cover, true, closure, scratch, keyBudget);
  design.components.reserve(static_cast<std::size_t>(input.componentCount()));
  Budget shared(designRunUnits(budgetUnits));
  for (int j = 0; j < input.componentCount(); ++j) {
    design.components.push_back(designOf(input.component(j), design.cover,
                                         closure, scratch, budgetUnits,
                                         shared));
  }
  return design;
}

std::vector<ComponentDesign> designsOf(
    const Input& input, const Design& design,
    std::span<const std::vector<int>> relations, std::uint64_t budgetUnits) {
  std::vector<ComponentDesign> out;
  if (relations.empty()) return out;
  const int n = input.names().size();
  const DependencyIndex index(input);
  const AttributeRanks ranks(index, n);
  FdClosure closure(design.cover, n, &ranks, triggersFor(design.cover, n));
  RelationScratch scratch(n);
  out.reserve(relations.size());
  Budget shared(designRunUnits(budgetUnits));
  for (const std::vector<int>& r : relations) {
    out.push_back(
        designOf(r, design.cover, closure, scratch, budgetUnits, shared));
  }
  return out;
}
