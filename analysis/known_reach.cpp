/*
 * Keeps a bit set of reached attributes for each attribute added, allocating it on the first add.
 */
#include "analysis/known_reach.h"

#include <cassert>

KnownReach::KnownReach(int attributes, std::size_t mostBytes)
    : attributes(attributes),
      words((static_cast<std::size_t>(attributes) + 63) / 64),
      mostBytes(mostBytes) {}

bool KnownReach::add(int a, std::span<const int> reached) {
  assert(a >= 0 && a < attributes);
  if (setOf.empty() || setOf[a] == -1) {
    // Only a new set can be refused, before anything changes; an existing one still grows.
    if (bytes() + setBytes() > mostBytes) return false;
    if (setOf.empty()) setOf.assign(attributes, -1);
    setOf[a] = static_cast<int>(bits.size());
    bits.emplace_back(words, 0);
  }
  std::uint64_t* set = bits[setOf[a]].data();
  for (int b : reached) {
    assert(b >= 0 && b < attributes);
    // For b = 70 this sets bit 6 of word 1.
    set[b / 64] |= std::uint64_t{1} << (b % 64);
  }
  return true;
}
