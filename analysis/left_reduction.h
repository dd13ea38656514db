#ifndef FDPRESERVE_ANALYSIS_LEFT_REDUCTION_H_
#define FDPRESERVE_ANALYSIS_LEFT_REDUCTION_H_

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "analysis/adjacency.h"
#include "analysis/budget.h"
#include "analysis/dependency_index.h"
#include "analysis/large_closure_memo.h"
#include "analysis/marks.h"
#include "model/hash.h"

// Reduces left sides: finds a part of X that still derives Y under F and
// from which no attribute can be dropped. It keeps a closure under F that
// can be taken back step by step, so that the closures of X less one
// attribute, for every attribute, come from halving X: the closure of one
// half is taken up once for all the attributes of the other. A few
// attributes are tested one at a time instead, each test first asking
// whether some attribute of y cannot be gained at all, then a memo of
// closures by their start. Holds a count for every dependency, a mark for
// every attribute and the dependencies that derive each, made once, and
// the memo, which holds at most a number of ids linear in the input.
class LeftReduction {
 public:
  // Whether the closure under F of attribute a holds attribute b: 1 or 0,
  // or -1 when the one who asks cannot tell at once.
  using SingleClosure = std::function<int(int a, int b)>;

  // For the dependencies of f, over attributes 0 to attributeCount - 1;
  // f must outlive it. key seeds the memo's hash; no result depends on it.
  // A test from one attribute asks single, when given, before anything
  // else.
  LeftReduction(const DependencyIndex& f, int attributeCount, HashKey key,
                SingleClosure single = {});

  LeftReduction(const LeftReduction&) = delete;
  LeftReduction& operator=(const LeftReduction&) = delete;

  // x less every attribute that F does not need to derive y from the rest,
  // in x's order; x must derive y. First the attributes of x that one
  // derivation of y uses are kept (for each attribute of y the first
  // dependency that derives it from x, when each has one); of more than
  // kFewUsed of those, the ones without which the others do not derive y
  // stay: first, without a closure, those that nothing derives and that
  // every dependency deriving an attribute of y outside x has on its left,
  // then, by halving, the others; each of the rest is dropped in x's order if
  // what remains without it still derives y. Spends one unit of budget per
  // test of that last part and one per halving of the second; when the
  // budget runs out, the attributes not yet tried stay and complete becomes
  // false (the result still derives y, but may not be minimal). Time:
  // O(|y| + k) for the derivation when one dependency derives each
  // attribute of y from x and O(|F|) otherwise; for at most kFewUsed
  // attributes kept by it, O(k log k) per test when some attribute of y
  // cannot be gained or the start is remembered, O(|y|) calls of single
  // when that tells for a start of one attribute, else O(|F|); for more,
  // O(|F| log k) for the halving when the closures of the halves gain
  // little and O(k |F|) at worst, and O(|F|) for each attribute of the last
  // part; for the k attributes of x and |F| the total size of the
  // dependencies. So a chain of such reductions whose left sides share a
  // few attributes costs O(|F|) each only for the starts not remembered:
  // O(m |F|) for m reductions at worst, as before.
  std::vector<int> reduce(std::span<const int> x, std::span<const int> y,
                          Budget& budget, bool& complete);

 private:
  void add(int a);
  void undo(std::size_t mark);
  void necessity(std::size_t lo, std::size_t hi);
  void markSurelyNeeded(std::span<const int> x, std::span<const int> y);
  void takeDerivation(std::span<const int> x, std::span<const int> y,
                      int missingFromNothing);
  bool directDerivation(std::span<const int> x, std::span<const int> y);
  bool cannotGain(std::span<const int> y);
  int fromSingle(int a, std::span<const int> y);
  bool derives(std::span<const int> start, std::span<const int> y);

  // Up to this many attributes of the derivation are tested one by one.
  static constexpr std::size_t kFewUsed = 8;
  // The steps a quick test may take before it gives up.
  static constexpr long kQuickSteps = 512;

  const DependencyIndex& f;
  SingleClosure single;
  std::vector<int> unmet;  // dependency to its left attributes not held
  std::vector<char> held;  // attribute to whether the closure holds it
  std::vector<int> by;     // attribute to the dependency that gave it
  std::vector<char> want;  // attribute to whether it is one of y
  int missing = 0;         // attributes of y not held
  std::vector<int> log;    // a for an attribute taken up, ~i for a count
  std::size_t emptyMark;   // the log of the closure of the empty set
  std::vector<int> pending;
  std::vector<char> visited;  // attribute to whether the walk back met it
  std::vector<int> walk;
  std::vector<int> used;          // the attributes being tested
  std::vector<char> needed;       // by position in used
  std::vector<std::size_t> open;  // the positions of used being halved
  Adjacency derivers;             // attribute to the dependencies deriving it
  Marks inStart;                  // the start of a test
  Marks inLeft;  // a left side, and the attributes surely needed
  Marks sure;
  std::vector<int> candidates;
  std::vector<int> start;
  LargeClosureMemo memo;  // closures of starts tested, by start
};

#endif  // FDPRESERVE_ANALYSIS_LEFT_REDUCTION_H_
