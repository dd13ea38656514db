#ifndef FDPRESERVE_EXPLAIN_LIMITS_H_
#define FDPRESERVE_EXPLAIN_LIMITS_H_

#include <algorithm>

// How much of a lost dependency's counterexample an explanation shows, in
// the text output and on the web page alike.

// Counterexample tables shown for one lost dependency at most; the other
// components are counted.
constexpr int kMostTables = 6;

// The full rows are drawn as a table up to this many attributes, and
// described beyond it.
constexpr int kMostColumns = 24;

// Of the tables shown, how many go to the components that hold a missing
// attribute, when missing components hold one and other components hold
// only the rest of the dependency: half of them, and more when there are
// fewer of the other kind. The rest go to the other components, as far as
// there are such; components of neither kind get no table.
constexpr int missingTablesShown(int missing, int other) {
  return std::min(missing, std::max(kMostTables / 2, kMostTables - other));
}

// The names that the derivations of the JSON document give in all, in the
// from and gains of their steps; past them, a dependency that holds through
// components is written without its derivation, and says so. A chain of n
// links with every a_i -> a_n would otherwise write n^2 / 2 steps.
constexpr long kMostStepNames = 1L << 23;

// Below that, the allowance grows with the input: kStepNamesPerInputName
// names for each name that its components and dependencies hold, and no
// fewer than kLeastStepNames, so that the derivations written stay in
// proportion to what was read. A name in a step costs some five times the
// bytes it took in the input.
constexpr long kLeastStepNames = 1L << 16;
constexpr long kStepNamesPerInputName = 4;
constexpr long stepNamesFor(long inputNames) {
  return std::min(kMostStepNames,
                  std::max(kLeastStepNames,
                           kStepNamesPerInputName * std::max(0L, inputNames)));
}

// The fewest names a lost dependency's Z must have, written whole in the
// JSON document, to serve as the base that the Zs of later lost ones may be
// written against: a Z that small costs little to write whole.
constexpr int kLeastBaseNames = 16;

// The columns that the SQL script's views of the join of every table
// name in their joins in all; past them, those views read one shared view
// of that join instead. A view of its own join for each would make the
// script grow with the number of such views times the tables' columns.
constexpr long kMostJoinedColumns = 1L << 16;

#endif  // FDPRESERVE_EXPLAIN_LIMITS_H_
