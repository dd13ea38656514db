#ifndef FDPRESERVE_ANALYSIS_LARGE_CLOSURE_MEMO_H_
#define FDPRESERVE_ANALYSIS_LARGE_CLOSURE_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/flat_table.h"
#include "model/hash.h"

// Cut closures of components too large for bit masks, by component and
// start: what the closure of the start, cut to the component, adds to it. A
// start is remembered only when it comes up a second time, which a small
// table of marks of starts seen once tells (a collision there only forgets
// a start; the marks do not depend on the run's key), and only while the starts
// and gains remembered hold at most mostIds attributes in all. Each lookup
// hashes and compares the start: time linear in its size.
class LargeClosureMemo {
 public:
  // seenSlots must be at least 1.
  LargeClosureMemo(HashKey key, std::size_t seenSlots, std::size_t mostIds);

  LargeClosureMemo(const LargeClosureMemo&) = delete;
  LargeClosureMemo& operator=(const LargeClosureMemo&) = delete;

  // Looks up the start, the attributes of Z in component j (any order, none
  // twice), and returns what its cut closure adds, ascending, or null when
  // it is not remembered. Until the next call, the start stays the one that
  // shouldRemember and remember are about.
  const std::vector<int>* find(int j, std::span<const int> start);

  // Whether the closure of the start just looked up should be followed to
  // its end and remembered: when it was seen before, or always when
  // eager, while there is room. Notes the start as seen.
  bool shouldRemember(bool eager);

  // Remembers gains, the whole of what the cut closure of the start just
  // looked up adds (any order, none twice).
  void remember(std::vector<int> gains);

 private:
  struct Closure {
    int component = -1;
    std::vector<int> from;   // the start, ascending
    std::vector<int> gains;  // ascending
  };

  HashKey key;
  std::size_t mostIds;
  std::size_t ids = 0;  // attributes of starts and gains remembered
  FlatTable<Closure> closures;
  std::vector<std::uint64_t> seenOnce;  // a mark by slot, or 0

  // The start last looked up: its component, itself sorted, its hash, and
  // its mark among the starts seen once.
  int component = -1;
  std::vector<int> sorted;
  std::uint64_t hash = 0;
  std::uint64_t mark = 0;
};

#endif  // FDPRESERVE_ANALYSIS_LARGE_CLOSURE_MEMO_H_
