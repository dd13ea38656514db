#ifndef FDPRESERVE_ANALYSIS_CUT_CLOSURE_MEMO_H_
#define FDPRESERVE_ANALYSIS_CUT_CLOSURE_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <vector>

// Remembered cut closures of components of at most 64 attributes: for a
// component and the mask, over its positions, of the attributes a closure
// started from, the mask of those it holds at the end. Lookups far outnumber
// insertions. A test walks from one component to the next with the same few
// masks, so the buckets of one mask follow the components' order, and the
// entries lie in one array in the order remembered. The buckets stay
// hand-written, unkeyed: in FlatTable under the keyed hash the chase
// benchmark's chain of 5,000 components took 2.65-2.79 ms against
// 1.78-2.06 ms. Its keys are component numbers and masks of positions,
// which an input chooses only through the order of its attributes.
class CutClosureMemo {
 public:
  // Remembers at most `most` closures; later ones are dropped. implied
  // looks at most at mostImplying of them.
  explicit CutClosureMemo(std::size_t most, int mostImplying = 512);

  // Each entry is a closure worth a full computation: never copied.
  CutClosureMemo(const CutClosureMemo&) = delete;
  CutClosureMemo& operator=(const CutClosureMemo&) = delete;

  // The mask remembered for component j from `from`, or nullptr.
  const std::uint64_t* find(int j, std::uint64_t from) const;

  // Remembers that component j reaches `reached` from `from`, unless it is
  // remembered already or the memo is full.
  void remember(int j, std::uint64_t from, std::uint64_t reached);

  // What the cut closure of component j from `from` holds for certain, as
  // far as the closures remembered for j tell: closures only grow with
  // their start, so a remembered start that it holds adds all it reached.
  // Sets exact when that is the whole cut closure: when a remembered start
  // lies in it and `from` in what that start reached, which then is the
  // same closure. Looks at a bounded number of entries.
  std::uint64_t implied(int j, std::uint64_t from, bool& exact) const;

  std::size_t size() const { return entries.size(); }

 private:
  struct Entry {
    std::uint64_t from;
    std::uint64_t reached;
    int component;
    int next;  // the next entry of its bucket, or -1
  };
  std::size_t bucketOf(int j, std::uint64_t from) const;
  void grow();

  std::vector<Entry> entries;
  // The entries of each component, newest first: the newest entry of
  // component j, and for each entry the one before it of its component, or
  // -1.
  std::vector<int> newestOf;
  std::vector<int> olderOf;
  // Entries that implied looks at, at most.
  int mostImplying;
  // The first entry of each bucket, or -1; a power of two of them, never
  // fewer than the entries, of which shift tells the number as 64 - log2.
  std::vector<int> buckets;
  int shift = 64;
  std::size_t most;
};

#endif  // FDPRESERVE_ANALYSIS_CUT_CLOSURE_MEMO_H_
