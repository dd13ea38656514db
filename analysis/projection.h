#ifndef FDPRESERVE_ANALYSIS_PROJECTION_H_
#define FDPRESERVE_ANALYSIS_PROJECTION_H_

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/budget.h"
#include "analysis/cover.h"

// The dependencies that hold inside a set of attributes, as a minimal
// cover; complete unless the budget ran out, and then every one of them
// still holds, but together they may imply less than the whole projection.
struct Projection {
  std::vector<IdDependency> dependencies;
  bool complete = true;
};

// Projects the closure of f, a minimal cover, onto attributes (distinct ids
// below attributeCount)
// by reduction by resolution: every attribute outside that a derivation
// from inside can pass through is eliminated in turn, each dependency that
// derives it combined with each that needs it, so that no subset of the
// attributes is ever enumerated. When every dependency that can apply from
// inside has its left side inside, nothing is eliminated and the work is
// polynomial; otherwise the dependencies made can grow exponentially, and
// each one made or compared spends a unit of budget. A relation of at most
// ten attributes that needs eliminating is projected by the closures of its
// subsets instead, at most 1,024 of them, closed depth first, each from the
// one it extends by an attribute: each extension walks the dependencies of
// what it gains, so that the subsets together cost as one closure per
// subset at worst, and about one closure in all where the subsets' closures
// share most of their attributes.
Projection projectionOf(std::span<const int> attributes,
                        std::span<const IdDependency> f, int attributeCount,
                        Budget& budget);

class FdClosure;
struct RelationScratch;

// The same, with the closure over f (perhaps ranked, and then only what is
// ranked up to the attributes' highest rank is met) and the marks in
// scratch shared by the relations of one schema: the work is that of the
// dependencies the closure of the attributes applies.
// A relation of at most mostEnumerated attributes that needs eliminating is
// projected by the closures of its subsets.
constexpr std::size_t kMostEnumerated = 10;
Projection projectionOf(std::span<const int> attributes,
                        std::span<const IdDependency> f, FdClosure& closure,
                        RelationScratch& scratch, Budget& budget,
                        std::size_t mostEnumerated = kMostEnumerated);

#endif  // FDPRESERVE_ANALYSIS_PROJECTION_H_
