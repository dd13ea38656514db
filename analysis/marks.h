#ifndef FDPRESERVE_ANALYSIS_MARKS_H_
#define FDPRESERVE_ANALYSIS_MARKS_H_

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// A set of the numbers 0 to size - 1 that is emptied in constant time: a
// number is marked when its stamp equals the current generation, and
// emptying starts a new generation.
class Marks {
 public:
  explicit Marks(int size = 0) : stamps(size, 0) {}

  // Unmarks every number.
  void clear() {
    if (++generation == 0) {
      // After 2^32 generations the stamps wrap: forget every old one.
      std::fill(stamps.begin(), stamps.end(), 0);
      generation = 1;
    }
  }

  // Makes room for the numbers 0 to size - 1, and unmarks every number. The
  // room grows at least twice over when it grows, so that a set grown one
  // number at a time costs amortized constant time per number.
  void grow(int size) {
    if (static_cast<int>(stamps.size()) < size) {
      stamps.resize(std::max<std::size_t>(size, 2 * stamps.size()), 0);
    }
    clear();
  }

  bool has(int i) const {
    assert(i >= 0 && i < static_cast<int>(stamps.size()));
    return stamps[i] == generation;
  }
  void set(int i) { stamps[i] = generation; }
  void unset(int i) { stamps[i] = 0; }

  // Marks i and tells whether it was unmarked before.
  bool add(int i) {
    if (has(i)) return false;
    set(i);
    return true;
  }

 private:
  std::uint32_t generation = 1;
  std::vector<std::uint32_t> stamps;  // 0 is never a generation
};

#endif  // FDPRESERVE_ANALYSIS_MARKS_H_
