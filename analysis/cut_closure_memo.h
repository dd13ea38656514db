#ifndef FDPRESERVE_ANALYSIS_CUT_CLOSURE_MEMO_H_
#define FDPRESERVE_ANALYSIS_CUT_CLOSURE_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <vector>

// Remembered cut closures of components of at most 64 attributes: for a
// component and the mask, over its positions, of the attributes a closure
// started from, the mask of those it holds at the end. Lookups far outnumber
// insertions, so the table is open-addressed and probed in place.
class CutClosureMemo {
 public:
  // Remembers at most `most` closures; later ones are dropped.
  explicit CutClosureMemo(std::size_t most);

  // Each slot is a closure worth a full computation: never copied.
  CutClosureMemo(const CutClosureMemo&) = delete;
  CutClosureMemo& operator=(const CutClosureMemo&) = delete;

  // The mask remembered for component j from `from`, or nullptr.
  const std::uint64_t* find(int j, std::uint64_t from) const;

  // Remembers that component j reaches `reached` from `from`, unless it is
  // remembered already or the memo is full.
  void remember(int j, std::uint64_t from, std::uint64_t reached);

  std::size_t size() const { return count; }

 private:
  struct Slot {
    std::uint64_t from = 0;
    std::uint64_t reached = 0;
    int component = -1;  // -1 while the slot is free
  };
  std::size_t slotOf(int j, std::uint64_t from) const;
  void grow();

  std::vector<Slot> slots;  // a power of two of them, at most half taken
  std::size_t count = 0;
  std::size_t most;
};

#endif  // FDPRESERVE_ANALYSIS_CUT_CLOSURE_MEMO_H_
