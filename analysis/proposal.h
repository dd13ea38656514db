#ifndef FDPRESERVE_ANALYSIS_PROPOSAL_H_
#define FDPRESERVE_ANALYSIS_PROPOSAL_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/cover.h"
#include "analysis/design.h"
#include "analysis/normal_form.h"
#include "model/input.h"

// A decomposition proposed for the relation of every attribute an input
// names, in the input's attribute ids: each component its attributes in
// the order of namedAttributes, no component inside another, and every
// attribute in some component.
struct Proposal {
  std::vector<std::vector<int>> components;
  // Whether every choice the proposal meant to weigh was weighed; false
  // when a budget ran out first (the proposal is still all it claims).
  bool searchComplete = true;
  // Of a BCNF decomposition: whether every component of the 3NF synthesis
  // it started from is in BCNF; empty when the budget left it undecided.
  std::optional<bool> synthesisInBcnf;
  // Of a BCNF decomposition: false when the split without search ran out of
  // its budget too, and then there are no components: none is proposed.
  bool made = true;
};

// Every attribute the input names once: those of the components in the
// order first met, then those only dependencies name, in the order of F.
std::vector<int> namedAttributes(const Input& input);

// The 3NF synthesis from cover, a minimal cover of input's dependencies:
// one component per left side of cover, holding it and every right side
// that cover gives it, in the order cover first names the left side; then,
// when no component holds a key of the relation of every named attribute,
// a candidate key of it (the attributes, latest first, dropped while the
// rest still determines all); components inside others are dropped, the
// first of equal ones kept. Polynomial: a closure for each component that
// holds an attribute of every class of attributes that no dependency enters
// from outside (which every key does), one growing closure for the key, and
// one for each attribute added to it that is not its only one of such a
// class: at most components plus attributes closures.
Proposal synthesize3nf(const Input& input, std::span<const IdDependency> cover);

// A lossless decomposition of the relation of every named attribute in
// which every component is in BCNF under its projection: the 3NF synthesis,
// whose components not in BCNF are split further. A component is split by a
// dependency X -> A of its projection with X not a superkey of it, into the
// closure of X in it and X with the rest. The violating left sides of cover
// that lie in the component are tried first, those whose split breaks the
// fewest dependencies of cover lying in the component first; when none
// violates, a pair A, B of the component with A in the closure of the rest less
// B and B not (the rest, reduced, violates); then the subsets of the component
// that are not superkeys, smallest first. The first choice everywhere gives the
// first decomposition; then, while budget lasts, the decomposition is changed
// one choice at a time (among the kMostChoices first of each split) and kept
// whenever it loses fewer of input's dependencies. One unit is a step of a
// closure, an attribute it starts from or is asked about, an attribute of a
// component taken up, one dependency tested per component of a
// decomposition tried, or an attribute of a left side of cover looked at for
// a component; the closures take up nothing ranked above what they are
// asked about, so a unit is a bounded amount of work.
// A component that the budget leaves undecided is split without search in
// polynomial time (at most n^4 closures for n attributes), spending a budget
// of splitUnits of its own: while two attributes A, B of it have A in the
// closure of the rest less B, B is dropped; what is left is in BCNF, and the
// component less the last A is split the same way. When that budget runs out
// too, no decomposition is made (made is false). cover must be a minimal
// cover of input's dependencies.
Proposal decomposeBcnf(const Input& input, std::span<const IdDependency> cover,
                       Budget& budget,
                       std::uint64_t splitUnits = Budget::kDefault);

// The alternatives of one split that the BCNF search tries.
inline constexpr int kMostChoices = 4;

// The lowest normal form among some components: form when decided (empty
// without components), and otherwise atLeast, a proven lower bound.
struct LowestForm {
  bool decided = true;
  std::optional<NormalForm> form;
  NormalForm atLeast = NormalForm::first;
};

// What a review of a decomposition says in one row: how many components,
// the dependencies of F it loses (positions in F, ascending), whether the
// join is lossless, and the lowest normal form among the components.
struct DecompositionVerdicts {
  int components = 0;
  std::vector<int> lost;
  bool lossless = false;
  LowestForm lowest;
};

// The input of the same names (so the same ids) and the same dependencies
// on the same lines, with components in place of the input's.
Input proposalInput(const Input& input,
                    const std::vector<std::vector<int>>& components);

// The verdicts of components as a decomposition of input's schema by the
// preservation test and the chase; lowest is left to the caller.
DecompositionVerdicts judgeDecomposition(
    const Input& input, const std::vector<std::vector<int>>& components);

// The lowest normal form among the components of designs.
LowestForm lowestOf(std::span<const ComponentDesign> designs);

// The components read of input, as judgeDecomposition takes them.
std::vector<std::vector<int>> readComponents(const Input& input);

// Input's own decomposition beside its 3NF synthesis and its BCNF
// decomposition from the minimal cover of design, input's design part, each
// judged: the normal forms of the decomposition read are design's, and the
// BCNF search and its split without search spend budgets of budgetUnits of
// their own. The proposals' normal forms and joins are those of their
// construction: both join losslessly, the synthesis is in 3NF, and in BCNF
// when the BCNF decomposition found every component of it in BCNF; the BCNF
// decomposition is in BCNF. A proposal loses nothing when every dependency
// of the cover lies in one of its components, which is found in time linear
// in the cover and the components; only otherwise is the preservation test
// run. A BCNF decomposition not made is not judged (bcnfVerdicts stays
// empty).
struct DesignProposals {
  DecompositionVerdicts read;
  Proposal synthesis;
  DecompositionVerdicts synthesisVerdicts;
  Proposal bcnf;
  DecompositionVerdicts bcnfVerdicts;
};
DesignProposals proposeDesigns(const Input& input, const Design& design,
                               std::uint64_t budgetUnits = Budget::kDefault);

// The same, for a caller that has tested every dependency of the
// decomposition read and chased its join already: readLost must be the
// positions in F of exactly those it loses, ascending, and readLossless
// whether the chase found the join lossless (false where it did not
// decide).
DesignProposals proposeDesigns(const Input& input, const Design& design,
                               std::span<const int> readLost, bool readLossless,
                               std::uint64_t budgetUnits);

#endif  // FDPRESERVE_ANALYSIS_PROPOSAL_H_
