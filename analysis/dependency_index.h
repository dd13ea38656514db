#ifndef FDPRESERVE_ANALYSIS_DEPENDENCY_INDEX_H_
#define FDPRESERVE_ANALYSIS_DEPENDENCY_INDEX_H_

#include <span>
#include <vector>

#include "analysis/adjacency.h"
#include "analysis/attribute_ids.h"
#include "model/dependency.h"
#include "model/set.h"

// A dependency set in the form the closure works on: both sides of every
// dependency as attribute ids, and for every attribute the dependencies
// that have it on their left side. Built once, then only read.
class DependencyIndex {
 public:
  // Numbers the names of f in ids and indexes f. Attributes numbered later
  // occur in no dependency of the index.
  DependencyIndex(const Set<Dependency>& f, AttributeIds& ids);

  // Number of dependencies.
  int size() const { return static_cast<int>(sideStart.size() / 2); }

  // The sides of dependency i, which must lie in 0 to size() - 1.
  std::span<const int> left(int i) const {
    return {sides.data() + sideStart[2 * i],
            sides.data() + sideStart[2 * i + 1]};
  }
  std::span<const int> right(int i) const {
    return {sides.data() + sideStart[2 * i + 1],
            sides.data() + sideStart[2 * i + 2]};
  }
  int leftCount(int i) const { return sideStart[2 * i + 1] - sideStart[2 * i]; }

  // The dependencies with attribute a on their left side.
  std::span<const int> uses(int a) const { return usesOf[a]; }

  // The dependencies with an empty left side, which apply unconditionally.
  std::span<const int> unconditional() const { return unconditionalList; }

 private:
  // Both sides of every dependency: dependency i's left side is
  // sides[sideStart[2i] .. sideStart[2i+1]), its right side runs on to
  // sideStart[2i+2].
  std::vector<int> sides;
  std::vector<int> sideStart;

  Adjacency usesOf;  // attribute to the dependencies it is on the left of

  std::vector<int> unconditionalList;
};

#endif  // FDPRESERVE_ANALYSIS_DEPENDENCY_INDEX_H_
