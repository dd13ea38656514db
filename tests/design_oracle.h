#ifndef FDPRESERVE_TESTS_DESIGN_ORACLE_H_
#define FDPRESERVE_TESTS_DESIGN_ORACLE_H_

#include <span>
#include <string>
#include <vector>

#include "analysis/cover.h"
#include "analysis/normal_form.h"
#include "model/input.h"

// The design questions answered from their definitions by trying every
// subset of the attributes, for inputs of at most 16 attribute ids: sets
// are bit masks of ids.
class DesignOracle {
 public:
  explicit DesignOracle(const Input& input);

  static unsigned maskOf(std::span<const int> ids);
  unsigned everything() const { return (1u << n) - 1; }

  // The closure of x under the input's dependencies, or under g.
  unsigned closure(unsigned x) const { return closureUnder(f, x); }
  unsigned closureUnder(const std::vector<IdDependency>& g, unsigned x) const;

  // Every candidate key of the relation over r, ascending as numbers.
  std::vector<unsigned> keys(unsigned r) const;
  // The highest normal form r meets under the projected closure.
  NormalForm form(unsigned r) const;

  // Empty when g says the same as the input's dependencies on the subsets
  // of r (every dependency of g lies inside r, and each subset of r has the
  // same closure cut to r under both); otherwise what differs. With implied
  // only, g need only follow from them.
  std::string sameInside(const std::vector<IdDependency>& g, unsigned r,
                         bool impliedOnly = false) const;
  // Empty when no dependency of g follows from the others and no attribute
  // can leave either side of one without changing what g implies.
  std::string minimal(const std::vector<IdDependency>& g) const;
  // Empty when v is a witness that r is not in the form above below: it
  // holds, lies in r, its left side is no superkey of r, and its right
  // attribute (and left side) are as that form's breaking needs. For a
  // verdict of 3NF the right attribute must be prime too; an upper bound of
  // 3NF needs only BCNF broken.
  std::string witness(const IdDependency& v, unsigned r, NormalForm below,
                      bool verdict = true) const;

 private:
  int n;
  std::vector<IdDependency> f;
  bool superkey(unsigned x, unsigned r) const { return (closure(x) & r) == r; }
  unsigned primes(unsigned r) const;
};

#endif  // FDPRESERVE_TESTS_DESIGN_ORACLE_H_
