#ifndef FDPRESERVE_ANALYSIS_DEPENDENCY_INDEX_H_
#define FDPRESERVE_ANALYSIS_DEPENDENCY_INDEX_H_

#include <span>
#include <vector>

#include "analysis/adjacency.h"
#include "model/input.h"

// A dependency set in the form the closure works on: both sides of every
// dependency as attribute ids, and for every attribute the dependencies
// that have it on their left side. Built once, then only read.
class DependencyIndex {
 public:
  // Indexes the dependencies of input, which must outlive the index.
  // Attributes numbered later than the index was made occur in none of its
  // dependencies.
  explicit DependencyIndex(const Input& input);

  // The same for only those dependencies i that keep[i] is true for: the
  // others are on no attribute's list of uses and never apply.
  DependencyIndex(const Input& input, const std::vector<char>& keep);

  // Number of dependencies.
  int size() const { return f->dependencyCount(); }

  // The sides of dependency i, which must lie in 0 to size() - 1.
  std::span<const int> left(int i) const { return f->left(i); }
  std::span<const int> right(int i) const { return f->right(i); }
  int leftCount(int i) const { return static_cast<int>(left(i).size()); }

  // Whether dependency i is one of those indexed, not one left out.
  bool kept(int i) const { return keep.empty() || keep[i] != 0; }

  // The dependencies with attribute a on their left side. The lists are
  // made the first time one is asked for, so that a run decided before any
  // closure never makes them.
  std::span<const int> uses(int a) const {
    if (!usesMade) makeUses();
    return usesOf[a];
  }

  // The dependencies with an empty left side, which apply unconditionally.
  std::span<const int> unconditional() const { return unconditionalList; }

 private:
  void makeUses() const;

  const Input* f;  // not owned
  int attributeCount;
  std::vector<char> keep;  // empty when every dependency is kept

  // Attribute to the dependencies it is on the left of.
  mutable Adjacency usesOf;
  mutable bool usesMade = false;

  std::vector<int> unconditionalList;
};

#endif  // FDPRESERVE_ANALYSIS_DEPENDENCY_INDEX_H_
