#ifndef FDPRESERVE_MODEL_DEPENDENCY_H_
#define FDPRESERVE_MODEL_DEPENDENCY_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "model/hash.h"
#include "model/set.h"

// A functional dependency X -> Y between two attribute sets. The names are
// held as their AttributeNames numbers, three of them within the object and
// more in one block of their own, so that millions of dependencies stay
// small.
class Dependency {
 public:
  // Reads a dependency line: the attribute list before the first "->" is the
  // left side, everything after it the right side. A line without an arrow
  // is all left side, with an empty right side.
  explicit Dependency(const std::string& line);

  Dependency(const Dependency& other);
  Dependency(Dependency&& other) noexcept;
  Dependency& operator=(Dependency other) noexcept;
  ~Dependency();

  // Reads an attribute list: names separated by commas, nothing trimmed; an
  // empty item before a comma is the empty name, a trailing comma adds
  // nothing, and a repeated name counts once.
  static Set<std::string> convert(const std::string& text);

  // The left side X, in the order of its names on the line.
  Set<std::string> getFirst() const;
  // The right side Y.
  Set<std::string> getSecond() const;

  // The sides as AttributeNames numbers, in the same orders.
  std::span<const int> leftIds() const {
    if (head != kOnHeap) return {ids, head & 3};
    const int* b = block();
    return {b + 2, static_cast<std::size_t>(b[0])};
  }
  std::span<const int> rightIds() const {
    if (head != kOnHeap) return {ids + (head & 3), (head >> 2) - (head & 3)};
    const int* b = block();
    return {b + 2 + b[0], static_cast<std::size_t>(b[1] - b[0])};
  }

  // True when both sides are equal as sets.
  bool operator==(const Dependency& other) const;

 private:
  // Up to kInline numbers in all stand in ids, and head holds the left
  // side's count and the total, each below 4. Otherwise head is kOnHeap and
  // ids holds a pointer to a block: the left count, the total, the numbers.
  static constexpr int kInline = 3;
  static constexpr std::uint32_t kOnHeap = 0xFFFFFFFFu;

  const int* block() const {
    const int* b = nullptr;
    std::memcpy(&b, ids, sizeof b);
    return b;
  }
  void release();

  std::uint32_t head = 0;
  int ids[kInline] = {0, 0, 0};
};

// The keyed hash of a dependency, consistent with its ==: each side is
// hashed in ascending order of its numbers, after their count, which no
// number can be mistaken for.
inline std::uint64_t keyedHash(HashKey key, const Dependency& d) {
  KeyedHash h(key);
  std::vector<int> large;
  for (std::span<const int> side : {d.leftIds(), d.rightIds()}) {
    int small[16];
    int* sorted = small;
    if (side.size() > std::size(small)) {
      large.assign(side.begin(), side.end());
      sorted = large.data();
    } else {
      std::copy(side.begin(), side.end(), small);
    }
    std::sort(sorted, sorted + side.size());
    h.word(std::uint64_t{1} << 32 | side.size());
    for (std::size_t i = 0; i < side.size(); ++i) {
      h.word(static_cast<std::uint32_t>(sorted[i]));
    }
  }
  return h.finish();
}

#endif  // FDPRESERVE_MODEL_DEPENDENCY_H_
