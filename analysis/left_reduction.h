#ifndef FDPRESERVE_ANALYSIS_LEFT_REDUCTION_H_
#define FDPRESERVE_ANALYSIS_LEFT_REDUCTION_H_

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/dependency_index.h"

// Reduces left sides: finds a part of X that still derives Y under F and
// from which no attribute can be dropped. It keeps a closure under F that
// can be taken back step by step, so that the closures of X less one
// attribute, for every attribute, come from halving X: the closure of one
// half is taken up once for all the attributes of the other. Holds a
// count for every dependency and a mark for every attribute, made once.
class LeftReduction {
 public:
  // For the dependencies of f, over attributes 0 to attributeCount - 1;
  // f must outlive it.
  LeftReduction(const DependencyIndex& f, int attributeCount);

  LeftReduction(const LeftReduction&) = delete;
  LeftReduction& operator=(const LeftReduction&) = delete;

  // x less every attribute that F does not need to derive y from the rest,
  // in x's order; x must derive y. First the attributes of x that one
  // derivation of y uses are kept; of those, the ones without which the
  // others do not derive y stay; each of the rest is dropped in x's order
  // if what remains without it still derives y. Spends one unit of budget
  // per closure of that last part and one per halving of the second; when
  // the budget runs out, the attributes not yet tried stay and complete
  // becomes false (the result still derives y, but may not be minimal).
  // Time: O(|F|) for the derivation, O(|F| log k) for the halving when the
  // closures of the halves gain little and O(k |F|) at worst, and O(|F|)
  // for each attribute of the last part, for the k attributes of x and |F|
  // the total size of the dependencies.
  std::vector<int> reduce(std::span<const int> x, std::span<const int> y,
                          Budget& budget, bool& complete);

 private:
  void add(int a);
  void undo(std::size_t mark);
  void necessity(std::size_t lo, std::size_t hi);

  const DependencyIndex& f;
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
  std::vector<int> used;     // the attributes being tested
  std::vector<char> needed;  // by position in used
};

#endif  // FDPRESERVE_ANALYSIS_LEFT_REDUCTION_H_
