#ifndef FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_
#define FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/closure_engine.h"

// The closures of single attributes under a dependency set, each a bit set
// over all n attributes, made the first time one is asked for, and the
// closure of the empty set as such a bit set. All of them together take
// bytesFor(n) bytes, allocated at once; each costs one closure to make.
class SingleClosures {
 public:
  // The memory that the closures of n attributes take.
  static std::size_t bytesFor(std::size_t n) {
    return wordsFor(n) * n * sizeof(std::uint64_t);
  }

  // Closures of the attributes 0 to n - 1; nothing is the closure of the
  // empty set.
  SingleClosures(std::span<const int> nothing, int n);

  SingleClosures(const SingleClosures&) = delete;
  SingleClosures& operator=(const SingleClosures&) = delete;

  // The closure of attribute a, which holds a, made with engine the first
  // time it is asked for. Valid as long as this object.
  const std::uint64_t* of(int a, ClosureEngine& engine);

  // Whether a closure or the closure of the empty set holds attribute b.
  static bool holds(const std::uint64_t* closure, int b) {
    return (closure[b / 64] >> (b % 64) & 1) != 0;
  }
  bool inNothing(int b) const { return holds(nothing.data(), b); }

 private:
  static std::size_t wordsFor(std::size_t n) { return (n + 63) / 64; }

  std::size_t words;
  std::vector<std::uint64_t> closures;  // words per attribute
  std::vector<char> made;               // by attribute
  std::vector<std::uint64_t> nothing;
};

#endif  // FDPRESERVE_ANALYSIS_SINGLE_CLOSURES_H_
