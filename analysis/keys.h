#ifndef FDPRESERVE_ANALYSIS_KEYS_H_
#define FDPRESERVE_ANALYSIS_KEYS_H_

#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/cover.h"

// Candidate keys found of one relation, each its attribute ids ascending,
// the keys in the order found; complete unless the budget ran out first,
// and then keys are the ones found so far, every one a candidate key.
struct KeySet {
  std::vector<std::vector<int>> keys;
  bool complete = true;
};

// The candidate keys of the relation over attributes (distinct ids below
// attributeCount) under the dependencies f, which may name attributes
// outside it: a key is a minimal subset of attributes whose closure under f
// holds all of them. Spends budget per key found and per candidate tried,
// so that its time grows with the number of keys, not of subsets: a unit is
// one step of a closure (an attribute taken up or a dependency looked
// at) or one attribute of a key looked up among those found. Each key
// found costs at most |f| candidates of one closure per attribute each.
// Complete only when every dependency of f has its left side inside attributes;
// otherwise call the form below with a projection.
KeySet candidateKeys(std::span<const int> attributes,
                     std::span<const IdDependency> f, int attributeCount,
                     Budget& budget);

// The same, with the closures under f and the candidates drawn from within:
// dependencies that lie inside attributes and follow from f. The keys are
// complete only when withinCovers tells that within implies every
// dependency of f's closure that lies inside attributes (and the budget
// lasted).
KeySet candidateKeys(std::span<const int> attributes,
                     std::span<const IdDependency> f,
                     std::span<const IdDependency> within, bool withinCovers,
                     int attributeCount, Budget& budget);

class FdClosure;
struct RelationScratch;

// The same, with the closures run by closure (over f, perhaps ranked) and
// its marks in scratch, both shared by the relations of one schema.
KeySet candidateKeys(std::span<const int> attributes,
                     std::span<const IdDependency> within, bool withinCovers,
                     FdClosure& closure, RelationScratch& scratch,
                     Budget& budget);

#endif  // FDPRESERVE_ANALYSIS_KEYS_H_
