#ifndef FDPRESERVE_TESTS_JOIN_ORACLE_H_
#define FDPRESERVE_TESTS_JOIN_ORACLE_H_

#include <map>
#include <string>
#include <vector>

#include "tests/oracle.h"

// Checkers of the lossless join written from the definitions, for
// cross-checking the chase on small cases: a plain closure, and relations
// as lists of rows that are projected and joined by nested loops.

// Every attribute that x determines under f, sorted: a plain fixpoint.
Names closureByDefinition(const Names& x, const std::vector<Fd>& f);

// The join of two components is lossless exactly when their common
// attributes determine all of one of them.
bool losslessByDefinition(const Names& r1, const Names& r2,
                          const std::vector<Fd>& f);

// The chase as the textbook runs it: a tableau of one row per component,
// every dependency applied to every two rows that agree on its left side,
// renaming one symbol to the other in each column of its right side, until
// nothing changes; lossless when a row holds the distinguished symbol in
// every column of the components. Attributes that only dependencies name
// are columns too.
bool losslessByChase(const std::vector<Names>& components,
                     const std::vector<Fd>& f);

// The rows, by component, that that chase ends with whole; the final
// tableau does not depend on the order the dependencies are applied in.
std::vector<int> wholeRowsByChase(const std::vector<Names>& components,
                                  const std::vector<Fd>& f);

// A row maps attribute names to values; a relation is a list of rows over
// the same names.
using Row = std::map<std::string, int>;
using Relation = std::vector<Row>;

// That chase's final tableau, one row per component over every name, its
// symbols renamed as Chase::value names them: 0 the distinguished one, any
// other one more than the first row that holds it in its column. The final
// tableau is the same, so renamed, whatever order the dependencies are
// applied in.
Relation tableauByChase(const std::vector<Names>& components,
                        const std::vector<Fd>& f);

// Whether every two rows that agree on the left side of a dependency agree
// on its right side too.
bool satisfies(const Relation& r, const std::vector<Fd>& f);

// The distinct rows of r cut to the names.
Relation project(const Relation& r, const Names& names);

// The natural join: every pair of rows that agree on their common names,
// merged.
Relation join(const Relation& r, const Relation& s);

#endif  // FDPRESERVE_TESTS_JOIN_ORACLE_H_
