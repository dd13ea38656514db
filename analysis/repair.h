#ifndef FDPRESERVE_ANALYSIS_REPAIR_H_
#define FDPRESERVE_ANALYSIS_REPAIR_H_

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/components.h"
#include "analysis/projected_closure.h"

// A component to add to a decomposition, in attribute ids of the
// preservation test that planned it.
struct AddedComponent {
  std::vector<int> attributes;
  // Its number among the components of the test.
  int component = -1;
  // The dependencies, as positions in F, that were lost and whose
  // derivation, as the repair found it, passes through this component, in
  // F's order; often none for the key. Each lost dependency holds with the
  // original components and the added ones that list it.
  std::vector<int> mends;
};

// The components that make a decomposition preserve its dependencies and
// join losslessly.
struct Repair {
  // In the order they were first added; the key component, if any, last.
  std::vector<AddedComponent> added;
  // Whether the last added component holds a key of the new universe,
  // added because the join would have been lossy without it.
  bool keyAdded = false;
  // Whether the original components preserve every dependency.
  bool originalPreserving = false;
  // Whether the join of the original components is lossless, and the
  // attributes that the added components bring in and no original
  // component holds, in the order met.
  bool originalLossless = false;
  std::vector<int> newAttributes;
  // Whether the join of the original and the added components is
  // lossless; false only when there is no component at all.
  bool lossless = false;
  // Whether the repair's budget sufficed to reduce every left side, find
  // the key and drop every added component that the others make
  // unnecessary. When it did not, the added components still preserve
  // every dependency and make the join lossless, but may hold more
  // attributes, or be more, than they need; budgetUnits is the budget.
  bool complete = true;
  std::uint64_t budgetUnits = 0;
};

// Bytes that the repair's sets of what is known to lie in the closures of
// single attributes may take (see planRepair).
inline constexpr std::size_t kMostReachBytes = std::size_t{16} << 20;

// Plans the repair of the decomposition of test under its F: every lost
// dependency X -> Y, in F's order, is reduced (left-side attributes that F
// does not need to derive the missing part of Y are dropped, and only the
// missing attributes kept) and, unless the components added so far already
// preserve it, mended by the component "reduced X and missing attributes",
// merged into an added one of the same reduced X. Added components that the
// others make unnecessary are then dropped. If the join would still be
// lossy, a component holding a key of the new universe under F is added (a
// candidate key: the universe less every attribute that the rest
// determines). The components are added to components, which test must
// work with and which must have none added yet; they are left with the
// planned components added and included, and any other added one left out.
// The planning spends a budget of budgetUnits closures: one for each
// closure that reduces a left side, for each attribute tried out of the
// key, and for each test of whether a component can be dropped; each
// chase of the join spends a budget of as many steps of its own. A join
// that such a chase does not decide is taken as lossy, and gets the key.
//
// While components are only added (a merged one holds the one it
// replaces), the closure of any X only grows, so whatever a test from X
// reached stays in X's closure. What the tests from one attribute reached
// is kept, by attribute, and so is what every test whose X is known to lie
// in the closure of a hub attribute reached, in the hub's; an attribute
// whose closure is known to hold the hub holds all that of the hub's. A lost
// dependency each attribute of whose Y lies in X or is known to lie in the
// closure of one of the first 8 attributes of X that know anything needs
// no test. Once every component is planned, each attribute that so
// supplies part of a Y is tested once against all that it supplies, a test
// that also ends once it meets the hub when the hub's closure holds all of
// that, and the components that each such dependency needs are found by a
// walk back through that test's trace, or through the hub's closure and
// that test's way to the hub.
//
// Worst case: at most one quick test per lost dependency over the
// components added so far, O(D' |F|) for the new decomposition's size D',
// one more to mend it, and one per user of each component tried for
// dropping; for those that need none, O(|X| + 8 |Y|) to tell so, and in
// all, once every component is planned, one closure from the hub and one
// quick test from each attribute that supplies part of their Ys, each
// O(D' |F|), and a walk back through a test's trace for each of them, at
// most that trace's length. What is known takes at most mostReachBytes
// (n / 8 bytes for each attribute it knows of) and an int per attribute,
// and the hub's trace and one more are kept while the walks run. A merged
// component grows by extension, which costs the new attributes in memory
// and its size in the lists of its attributes. A test that stops because
// some attribute of Y lies in no component, and the mending test of a
// dependency whose Y lies in X and what follows from nothing, cost
// O(|X| + |Y|) and O(|X| + |Y| + planned components) instead, whatever
// follows from nothing: many lost dependencies with one reduced left side
// then cost the merged component's size each, not a test through it.
//
// Each planned component keeps its users, the lost dependencies whose
// derivation passes through it: an int for each such pair, U in all, kept
// to become the mends, so that the plan's memory beyond what is known is
// O(U + lost dependencies + planned components). Sorting a component's k
// users takes O(k) (two digits of a counting sort while there are fewer
// than 2^21 lost dependencies) each time users were added since, at the
// first try to drop it and at the end; a try then costs a binary search
// for each dependency the component was added for, which most tries that
// fail end at, and O(k log o) to list the others, for the o it was added
// for; a replaced derivation leaves its old pairs until their lists are
// sorted again.
Repair planRepair(ProjectedClosure& test, Components& components,
                  std::uint64_t budgetUnits = Budget::kDefault,
                  std::size_t mostReachBytes = kMostReachBytes);

// The same planning, for a caller that has tested every dependency and
// chased the join of the original components already: lost must be the
// positions in F of exactly the dependencies that they lose, ascending, and
// originalLossless whether they join losslessly (false when that was not
// decided).
Repair planRepair(ProjectedClosure& test, Components& components,
                  std::span<const int> lost, bool originalLossless,
                  std::uint64_t budgetUnits = Budget::kDefault,
                  std::size_t mostReachBytes = kMostReachBytes);

// The dependencies of F, as positions in F, ascending, that the components
// of test lose.
std::vector<int> lostDependencies(ProjectedClosure& test);

#endif  // FDPRESERVE_ANALYSIS_REPAIR_H_
