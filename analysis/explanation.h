#ifndef FDPRESERVE_ANALYSIS_EXPLANATION_H_
#define FDPRESERVE_ANALYSIS_EXPLANATION_H_

#include <cassert>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/adjacency.h"
#include "analysis/closure_engine.h"
#include "analysis/cut_closure_memo.h"
#include "analysis/marks.h"
#include "analysis/projected_closure.h"
#include "model/input.h"

// One step of a derivation: the closure under F of from, cut to the
// component, gave gains, which Z did not hold yet. A step with an empty from
// stands for the closure of the empty set.
struct ExplainedStep {
  int component;
  std::vector<int> from;
  std::vector<int> gains;
  bool needed;  // part of the pruned derivation (always, for a lost one)
};

// Why one dependency X -> Y holds or is lost, in the attribute ids of the
// explanation that filled it. Sets other than X and Y are in universe order.
struct DependencyExplanation {
  bool holds = false;

  // When it holds: the first component that holds X and Y, or -1; and
  // otherwise the derivation. Without every step asked for, steps holds
  // only the pruned derivation: walking back from Y, a step keeps only the
  // gains that Y or a later kept step's from asks for, and only the part of
  // its from that the closure under F used to derive those; a step left
  // with no gains is dropped.
  int inside = -1;
  std::vector<ExplainedStep> steps;
  int neededComponents = 0;  // distinct components of the needed steps

  // When it is lost: Z, which no component can add to, and the attributes
  // of Y outside it, in Y's order. The counterexample is the pair of rows
  // that agree exactly on Z; see Explanation::agrees.
  std::vector<int> reached;
  std::vector<int> missing;

  // When it is lost because no component can ever gain some attributes of
  // Y: Z is every attribute but those, which are then missing, and reached
  // stays empty. needs[k] is the attribute that nothing derives and that
  // every derivation of missing[k] needs, which no component holding
  // missing[k] holds. Z is closed since no cut closure can derive needs[k].
  bool allButMissing = false;
  std::vector<int> needs;
};

// Explains, dependency by dependency, what the preservation test decides:
// the derivation of a kept dependency, and for a lost one the attributes
// that the components derive from its left side and two rows that tell it
// is lost. Keeps references into the input, which must outlive it.
class Explanation {
 public:
  // A lost dependency's Z is the closure of X under the projections while
  // those of the lost ones explained so far hold fewer than mostClosed
  // attributes in all; after that, one that the components lose because no
  // component can gain an attribute of Y is told with Z every attribute but
  // those, which costs no closure: on a long chain of components, each such
  // closure would cost a step a component.
  static constexpr std::uint64_t kMostClosed = std::uint64_t{1} << 22;
  explicit Explanation(const Input& input,
                       const PreservationOptions& options = {},
                       std::uint64_t mostClosed = kMostClosed);

  // The explanation holds the test, which may not be copied.
  Explanation(const Explanation&) = delete;
  Explanation& operator=(const Explanation&) = delete;

  // Every attribute once: those of the components in first-seen order, then
  // those that occur only in dependencies, in the order of F.
  std::span<const int> universe() const { return order; }
  // The position of attribute a in the universe.
  int position(int a) const {
    assert(a >= 0 && a < static_cast<int>(positionOf.size()));
    return positionOf[a];
  }
  // The name of attribute a, as read.
  const std::string& name(int a) const;

  // The components, and the attributes of component j in its input order.
  int componentCount() const { return components; }
  std::span<const int> attributesOf(int j) const { return input.component(j); }
  // The components that hold attribute a, in input order.
  std::span<const int> componentsHolding(int a) const {
    assert(test);
    return test->componentsHolding(a);
  }

  // Number of dependencies, both sides of dependency i of F in their input
  // order, and the input line it was read from.
  int dependencyCount() const { return count; }
  std::span<const int> left(int i) const;
  std::span<const int> right(int i) const;
  std::size_t line(int i) const { return input.dependencyLine(i).number; }

  // Whether the decomposition preserves the dependencies: that none of
  // them was found lost. Every dependency must have been explained.
  bool verdict() const {
    assert(explained == count);
    return lostFound == 0;
  }

  // Explains dependency i of F. With allSteps, steps holds every step that
  // the test took, each marked needed or not, and a dependency that holds
  // inside a component gets the one step that it gives there. The result
  // stays valid until the next call.
  const DependencyExplanation& explain(int i, bool allSteps);

  // Decides every dependency not explained yet, without explaining it, so
  // that lostCount, lost and firstLost tell the verdict before any
  // explanation is given. Costs one untraced test of each, and nothing once
  // every dependency is decided.
  void decide();

  // How many dependencies explain or decide has found lost so far.
  int lostCount() const { return lostFound; }

  // The first dependency found lost so far, as a position in F, or -1.
  int firstLost() const;

  // Whether dependency i, which must have been decided or explained, was
  // found lost.
  bool isLost(int i) const {
    assert(i >= 0 && i < count && foundLost[i] != kUnexplained);
    return foundLost[i] == kLost;
  }

  // The first component that holds both sides of dependency i, or -1: the
  // component that explain names for one that holds inside.
  int insideComponent(int i) const {
    return firstComponentHolding(left(i), right(i));
  }

  // The dependencies that explain has found lost so far, as positions in
  // F, ascending: after every one is explained, all that the components
  // lose.
  std::vector<int> lost() const;

  // Hands the closure that the explanation ran, with all it remembered, to
  // an analysis that goes on from it once every dependency is explained
  // (the repair adds components to it). Nothing may be explained after:
  // the explanation is of the components read, and only those.
  OwnedClosure release() {
    assert(explained == count);
    test = nullptr;
    return std::move(owned);
  }

  // After explaining a lost dependency: whether the two counterexample
  // rows agree on attribute a, which is when a lies in Z.
  bool agrees(int a) const {
    assert(!result.holds);
    return result.allButMissing ? !inMissing.has(a) : inZ.has(a);
  }

  // After explaining a lost dependency: how many attributes Z holds.
  int reachedCount() const {
    assert(!result.holds);
    return result.allButMissing
               ? static_cast<int>(order.size() - result.missing.size())
               : static_cast<int>(result.reached.size());
  }

 private:
  int firstComponentHolding(std::span<const int> x,
                            std::span<const int> y) const;
  void sortByPosition(std::vector<int>& attributes) const;
  void stepsFromNothing(bool pruned, bool allSteps);
  void prune(std::span<const int> y);
  void usedFrom(int j, std::span<const int> from, std::span<const int> gains,
                std::vector<int>& used);
  bool direct(int b, std::vector<int>& used);
  bool fromOne(int b, std::span<const int> from, std::vector<int>& used);
  bool traceClosure(std::span<const int> from, std::span<const int> targets);
  bool neverGained(std::span<const int> x, std::span<const int> y);
  void walkBack(std::span<const int> targets, std::vector<int>& used);

  const Input& input;
  OwnedClosure owned;
  ProjectedClosure* test;  // owned's, until it is handed on
  int count;
  int explained = 0;  // dependencies explained, each counted once
  int lostFound = 0;
  int components;  // as read
  std::uint64_t mostClosed;
  std::uint64_t closedSpent = 0;  // attributes of the closed Zs given so far
  // By dependency: whether it is explained yet, and what was found.
  static constexpr char kUnexplained = 0, kHolds = 1, kLost = 2;
  std::vector<char> foundLost;
  std::vector<int> order;       // the universe
  std::vector<int> positionOf;  // attribute to its position in order

  ClosureTrace trace;
  DependencyExplanation result;
  Marks inZ;
  Marks inMissing;  // when Z is every attribute but the missing ones
  Marks inX;
  Marks needed;
  Marks componentSeen;
  std::vector<char> keep;  // by step of the trace: part of the derivation
  std::vector<std::pair<int, int>> nothing;  // first component, attribute

  // The pruning's closures, and what it keeps of one step at a time.
  ClosureEngine engine;
  std::vector<int> via;  // by attribute: the dependency that derived it
  Marks sought;          // the gains still to be derived
  Marks inFrom;
  Marks traced;  // met by the walk back through via
  std::vector<int> walk;
  std::vector<int> prunedGains;
  std::vector<int> usedOne;
  std::vector<int> rest;
  Adjacency derivers;  // by attribute: the dependencies with it on the right
  bool deriversMade = false;

  // For components of at most 64 attributes: by component and the mask of
  // a step's from over its positions, an entry, whose positions known are
  // those of the attributes found derived, and whose 64 masks in usedMasks
  // hold, at those positions, the part of from each was derived from.
  CutClosureMemo usedMemo;
  std::vector<std::uint64_t> usedEntries;
  std::vector<std::uint64_t> usedMasks;
  std::vector<int> positionIn;  // by attribute, in the step's component
};

#endif  // FDPRESERVE_ANALYSIS_EXPLANATION_H_
