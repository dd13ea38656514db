#ifndef FDPRESERVE_ANALYSIS_ATTRIBUTE_RANKS_H_
#define FDPRESERVE_ANALYSIS_ATTRIBUTE_RANKS_H_

#include <cassert>
#include <cstddef>
#include <vector>

#include "analysis/dependency_index.h"

// A topological rank of every attribute in the graph with an edge from each
// attribute of a dependency's left side to each attribute of its right
// side: an edge never leads to a lower rank, and attributes rank equal
// exactly when they reach one another. So a closure gains only attributes
// ranked at least as high as one of its start. Ranking costs time linear in
// the attributes and the sides of the dependencies.
class AttributeRanks {
 public:
  // No attribute ranked.
  AttributeRanks() = default;

  // Ranks the attributes 0 to attributeCount - 1 under the dependencies of f.
  AttributeRanks(const DependencyIndex& f, int attributeCount);

  // Whether nothing is ranked.
  bool empty() const { return ranks.empty(); }

  // The rank of attribute a.
  int operator[](int a) const {
    assert(a >= 0 && a < static_cast<int>(ranks.size()));
    return ranks[a];
  }

  // How many attributes share the most common rank.
  std::size_t largestClass() const { return largest; }

 private:
  std::vector<int> ranks;
  std::size_t largest = 0;
};

#endif  // FDPRESERVE_ANALYSIS_ATTRIBUTE_RANKS_H_
