#ifndef FDPRESERVE_ANALYSIS_SORT_BELOW_H_
#define FDPRESERVE_ANALYSIS_SORT_BELOW_H_

#include <algorithm>
#include <cstddef>
#include <vector>

// Sorts list, of numbers from 0 to below - 1, ascending. A long list is
// sorted by its numbers' digits of kSortDigitBits bits, the lowest first,
// each digit a stable counting sort through scratch (which it leaves at
// the list's size): O(|list| + 2^kSortDigitBits) for each digit, two for
// numbers below 2^22. A list shorter than kSortShortest is left to
// std::sort, O(|list| log |list|).
inline constexpr int kSortDigitBits = 11;
inline constexpr std::size_t kSortShortest = std::size_t{2} << kSortDigitBits;

inline void sortBelow(std::vector<int>& list, int below,
                      std::vector<int>& scratch) {
  constexpr std::size_t kDigits = std::size_t{1} << kSortDigitBits;
  if (list.size() < kSortShortest) {
    std::sort(list.begin(), list.end());
    return;
  }
  scratch.resize(list.size());
  std::vector<std::size_t> start(kDigits);
  int* from = list.data();
  int* to = scratch.data();
  int shift = 0;
  do {
    std::fill(start.begin(), start.end(), 0);
    for (std::size_t k = 0; k < list.size(); ++k) {
      ++start[from[k] >> shift & (kDigits - 1)];
    }
    std::size_t sum = 0;
    for (std::size_t& count : start) {
      const std::size_t here = count;
      count = sum;
      sum += here;
    }
    for (std::size_t k = 0; k < list.size(); ++k) {
      to[start[from[k] >> shift & (kDigits - 1)]++] = from[k];
    }
    std::swap(from, to);
    shift += kSortDigitBits;
  } while (shift < 31 && (below - 1) >> shift > 0);
  if (from != list.data()) std::copy(from, from + list.size(), list.data());
}

#endif  // FDPRESERVE_ANALYSIS_SORT_BELOW_H_
