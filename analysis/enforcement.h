#ifndef FDPRESERVE_ANALYSIS_ENFORCEMENT_H_
#define FDPRESERVE_ANALYSIS_ENFORCEMENT_H_

#include <span>
#include <vector>

#include "analysis/keys.h"
#include "model/input.h"

// What the tables of a decomposition enforce by their keys alone, and how
// each dependency that they do not enforce is checked on the tables.

// The tables of a decomposition: one for each distinct set of attributes
// among the components.
struct Tables {
  // The first component of each distinct attribute set, in input order.
  std::vector<int> components;
  // By component: the index in components of its table.
  std::vector<int> tableOf;
  // By attribute id: whether some component holds it.
  std::vector<char> stored;
};

// The tables of input's components. O(n log n) comparisons of attribute
// sets for n components, each sorted once.
Tables tablesOf(const Input& input);

// How one dependency X -> Y of the input fares against the tables' keys.
struct DependencyCheck {
  // Whether the dependencies from each table's keys to the whole table
  // imply it, so that the PRIMARY KEY and UNIQUE constraints enforce it in
  // the join of the tables.
  bool enforced = false;
  // When checkable: the index of the first table that holds X and counted
  // (its check reads that table alone), or -1 when the check reads the
  // join of every table.
  int table = -1;
  // The attributes of Y less X that some table holds, in Y's order: one
  // count of distinct values each.
  std::vector<int> counted;
  // The attributes of X and Y that no table holds, in input order, left
  // side first.
  std::vector<int> unstored;
  // Whether the tables can show it broken: X lies in the tables and
  // counted is not empty.
  bool checkable = false;
};

// Every dependency of input, in input order, against the key dependencies
// K = {key -> table} of keys (by table, the keys that its constraints
// state). One closure under K per dependency, which stops once it holds
// Y or reaches an attribute whose closure, remembered from an earlier
// dependency with it alone on the left, holds the rest of Y; those from
// one attribute go downstream first, so that a chain of tables with every
// a_i -> a_n costs its length, not its square. For one that is not
// enforced, a look at the tables that hold the attribute of X and Y that
// the fewest hold: O(m * (|K| + |T|)) at worst for m dependencies, |K| the
// total size of the key dependencies and |T| that of the tables, O(m) where
// each closure soon reaches Y. The memory remembered is at most 2^20 ids.
std::vector<DependencyCheck> checksOf(const Input& input, const Tables& tables,
                                      std::span<const KeySet> keys);

#endif  // FDPRESERVE_ANALYSIS_ENFORCEMENT_H_
