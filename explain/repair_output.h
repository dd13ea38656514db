#ifndef FDPRESERVE_EXPLAIN_REPAIR_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_REPAIR_OUTPUT_H_

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>

#include "analysis/chase.h"
#include "analysis/explanation.h"
#include "analysis/normal_form.h"
#include "analysis/projected_closure.h"
#include "analysis/repair.h"
#include "model/input.h"

// The lossless-join test and the repair of a decomposition, as the explain
// command tells them. Keeps a reference to the input, which must outlive
// it.
class JoinAndRepair {
 public:
  // Chases the join of the components of closure, the closure of input's
  // left sides under its projections, which has no components added yet,
  // and plans the repair, adding its components to those of closure, which
  // it keeps.
  // lost holds the positions in F of the dependencies that the components
  // lose, ascending. The chase and the repair each spend a budget of
  // budgetUnits.
  JoinAndRepair(const Input& input, OwnedClosure closure,
                std::span<const int> lost, std::uint64_t budgetUnits);

  JoinAndRepair(const JoinAndRepair&) = delete;
  JoinAndRepair& operator=(const JoinAndRepair&) = delete;

  // The "join:" line, with the counterexample tables when it is lossy, and
  // the "repair:" paragraph, in UTF-8 with LF line ends.
  void writeText(std::ostream& out);

  // The members "lossless", "witness_component" or "join_counterexample",
  // and "repair" of the JSON document, each on a line of its own and each
  // preceded by a comma; attributes are listed in e's universe order.
  // addedDesigns, empty or one for each added component, adds the members
  // of its design to each.
  void writeJson(const Explanation& e, std::ostream& out,
                 std::span<const ComponentDesign> addedDesigns = {});

  // The components the repair adds, in order.
  std::span<const AddedComponent> added() const { return repair.added; }

  // Whether the original components preserve every dependency, and whether
  // the chase found their join lossless (false where it did not decide).
  bool originalPreserving() const { return repair.originalPreserving; }
  bool originalLossless() const { return chase->lossless(); }

  // The repaired input file: bytes, the input file that was read, with the
  // added components after the original ones.
  void writeRepairedInput(std::string_view bytes, std::ostream& out);

 private:
  const Input& input;
  OwnedClosure owned;
  ProjectedClosure& test;        // owned's
  std::unique_ptr<Chase> chase;  // of the original components
  Repair repair;
};

#endif  // FDPRESERVE_EXPLAIN_REPAIR_OUTPUT_H_
