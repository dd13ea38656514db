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

// The name of a normal form: "1NF", "2NF", "3NF" or "BCNF".
inline const char* normalFormName(NormalForm form) {
  switch (form) {
    case NormalForm::first:
      return "1NF";
    case NormalForm::second:
      return "2NF";
    case NormalForm::third:
      return "3NF";
    case NormalForm::bcnf:
      break;
  }
  return "BCNF";
}

// What a design review says of one component (or of any set of attributes)
// under the dependencies of the whole schema.
struct ComponentDesign {
  KeySet keys;
  // A minimal cover of every dependency of the closure that lies inside
  // the component; complete unless the budget ran out.
  std::vector<IdDependency> projected;
  bool projectedComplete = true;
  // The highest normal form it meets, when decided; otherwise form is
  // empty, atLeast is the highest one proven and atMost the highest one
  // not ruled out. Decided exactly when the two are equal.
  std::optional<NormalForm> form;
  NormalForm atLeast = NormalForm::first;
  NormalForm atMost = NormalForm::bcnf;
  // When atMost is below BCNF: one dependency X -> A (A a single attribute)
  // that holds in the component with X not a superkey of it, which breaks
  // the form above atMost: for 3NF, A is prime; for 2NF, A is not prime;
  // for 1NF, X is a proper part of a key and A is not prime.
  std::optional<IdDependency> violation;
};

// Keys, projected dependencies and normal form of the relation over
// attributes under the dependencies f (a minimal cover of the schema's). Each
// question spends a budget of budgetUnits of its own: the projection (see
// projectionOf), the keys (see candidateKeys, drawn from the projection)
// and the normal form, one unit per closure step of its tests. BCNF and
// 3NF are tested on the projection's dependencies, which suffices for a
// cover; 2NF on every proper part of every key less one attribute.
ComponentDesign designOf(std::span<const int> attributes,
                         std::span<const IdDependency> f, int attributeCount,
                         std::uint64_t budgetUnits = Budget::kDefault);

class FdClosure;
struct RelationScratch;

// The same, with the closure over f (perhaps ranked) and the marks in
// scratch shared by the relations of one schema, so that a relation costs
// what its questions touch.
ComponentDesign designOf(std::span<const int> attributes,
                         std::span<const IdDependency> f, FdClosure& closure,
                         RelationScratch& scratch, std::uint64_t budgetUnits);

#endif  // FDPRESERVE_ANALYSIS_NORMAL_FORM_H_
