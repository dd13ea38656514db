#ifndef FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_
#define FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/closure_engine.h"
#include "analysis/dependency_index.h"

// The closures of single attributes under a dependency set, each a bit set
// over all n attributes, made the first time one is asked for, and the
// closure of the empty set as such a bit set. Attributes that derive one
// another by dependencies with one attribute on the left have the same
// closure, which is made and kept once for all of them: where such
// dependencies join most attributes into cycles, as in a dense random set,
// a few closures serve every attribute. Each group costs one closure to
// make and a bit set over n attributes to keep; bytes() tells them all.
class SingleClosures {
 public:
  // Closures of the attributes 0 to n - 1 under f, whose ids lie below n;
  // nothing is the closure of the empty set under f. Groups the attributes
  // in O(n + |f|) and allocates nothing more until a closure is asked for.
  SingleClosures(const DependencyIndex& f, std::span<const int> nothing, int n);

  SingleClosures(const SingleClosures&) = delete;
  SingleClosures& operator=(const SingleClosures&) = delete;

  // The memory that the closures of every group take, allocated at once
  // when the first is asked for.
  std::size_t bytes() const {
    return words * static_cast<std::size_t>(groups) * sizeof(std::uint64_t);
  }

  // The closure of attribute a, which holds a, made with engine (over the
  // same dependencies) the first time it or one of its group is asked for.
  // Valid as long as this object.
  const std::uint64_t* of(int a, ClosureEngine& engine);

  // Whether a closure or the closure of the empty set holds attribute b.
  static bool holds(const std::uint64_t* closure, int b) {
    return (closure[b / 64] >> (b % 64) & 1) != 0;
  }
  bool inNothing(int b) const { return holds(nothing.data(), b); }

 private:
  std::size_t words;
  // The groups, and by attribute its group: the attributes it derives and
  // that derive it by dependencies with one attribute on the left.
  int groups = 0;
  std::vector<int> groupOf;
  std::vector<std::uint64_t> closures;  // words per group, once allocated
  std::vector<char> made;               // by group
  std::vector<std::uint64_t> nothing;
};

#endif  // FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_
