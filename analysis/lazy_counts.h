#ifndef FDPRESERVE_ANALYSIS_LAZY_COUNTS_H_
#define FDPRESERVE_ANALYSIS_LAZY_COUNTS_H_

#include <cassert>
#include <cstdint>
#include <vector>

// Counts of how many members each of many sets still lacks, counted down one
// member at a time and set back to their full sizes all at once: a count is
// valid only while its stamp is the current round's, and stands at its full
// size otherwise.
class LazyCounts {
 public:
  // Adds a count of the given full size, and returns its number.
  int push(int full) {
    counts.push_back({full, full, 0});
    return static_cast<int>(counts.size()) - 1;
  }

  int size() const { return static_cast<int>(counts.size()); }
  int full(int i) const { return counts[i].full; }

  // Sets every count back to its full size.
  void startRound() {
    if (++round == 0) {
      // After 2^32 rounds the stamps wrap: forget every old one.
      for (Count& c : counts) c.stamp = 0;
      round = 1;
    }
  }

  // Counts one member of set i in, and tells whether none is left now.
  bool countDown(int i) {
    Count& c = counts[i];
    assert(c.full > 0);
    if (c.stamp != round) {
      c.stamp = round;
      c.left = c.full;
    }
    return --c.left == 0;
  }

 private:
  // The numbers of a count lie side by side, so that counting costs one
  // memory access.
  struct Count {
    int left;
    int full;
    std::uint32_t stamp;
  };
  std::vector<Count> counts;
  std::uint32_t round = 0;  // 0 is never a round's stamp
};

#endif  // FDPRESERVE_ANALYSIS_LAZY_COUNTS_H_
