#ifndef FDPRESERVE_ANALYSIS_KNOWN_REACH_H_
#define FDPRESERVE_ANALYSIS_KNOWN_REACH_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What is known of the closures of single attributes under the projections
// onto a set of components that only grows: components are added, or
// replaced by ones that hold them, and none is left out. Each closure then
// only grows, so an attribute once found in the closure of a stays in it,
// and what several tests from a reached adds up. Kept as a bit set over
// the attributes for each attribute that has one, while the sets take at
// most mostBytes; an attribute without one knows nothing.
class KnownReach {
 public:
  // For the attributes 0 to attributes - 1. Allocates nothing until the
  // first set.
  KnownReach(int attributes, std::size_t mostBytes);

  KnownReach(const KnownReach&) = delete;
  KnownReach& operator=(const KnownReach&) = delete;

  // Adds reached, attributes in the closure of a (any order, repeats
  // allowed), to what is known of a, and tells whether it was kept: not
  // when a has no set yet and one more would take more than the allowance.
  // O(|reached|), and O(attributes) for the first set and a's first one.
  bool add(int a, std::span<const int> reached);

  // Whether b is known to lie in the closure of a. O(1).
  bool has(int a, int b) const {
    if (setOf.empty() || setOf[a] == -1) return false;
    const std::uint64_t* set = bits[setOf[a]].data();
    return (set[b / 64] >> (b % 64) & 1) != 0;
  }

  // Whether anything is known of a's closure.
  bool knows(int a) const { return !setOf.empty() && setOf[a] != -1; }

  // Forgets everything and gives back the memory, for a set of components
  // that may shrink from now on.
  void clear() {
    setOf = std::vector<int>();
    bits = std::vector<std::vector<std::uint64_t>>();
  }

  // The memory that the sets take, counted against the allowance.
  std::size_t bytes() const { return bits.size() * setBytes(); }

 private:
  std::size_t setBytes() const {
    return words * sizeof(std::uint64_t) + sizeof(std::vector<std::uint64_t>);
  }

  int attributes;
  std::size_t words;
  std::size_t mostBytes;
  std::vector<int> setOf;  // by attribute: its set, or -1; empty at first
  std::vector<std::vector<std::uint64_t>> bits;  // words each
};

#endif  // FDPRESERVE_ANALYSIS_KNOWN_REACH_H_
