#include "analysis/large_closure_memo.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// The mark of a start in the table of starts seen once: a hash that does
// not depend on the order of the start, nor on the run's key, so that which
// closures are followed to their end, and so which derivation an
// explanation shows, is the same in every run. A collision there, which an
// input could arrange, only forgets a start.
std::uint64_t seenMark(int j, std::span<const int> start) {
  std::uint64_t sum = 0;
  for (int a : start) {
    std::uint64_t h = static_cast<std::uint32_t>(a) + 0x632BE59BD9B4E019ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    sum += h;
  }
  return static_cast<std::uint64_t>(j) * 0x9E3779B97F4A7C15ull + sum;
}

}  // namespace

LargeClosureMemo::LargeClosureMemo(HashKey key, std::size_t seenSlots,
                                   std::size_t mostIds)
    : key(key), mostIds(mostIds), seenOnce(seenSlots, 0) {
  assert(seenSlots > 0);
}

const std::vector<int>* LargeClosureMemo::find(int j,
                                               std::span<const int> start) {
  component = j;
  sorted.assign(start.begin(), start.end());
  std::sort(sorted.begin(), sorted.end());
  KeyedHash hasher(key);
  hasher.word(static_cast<std::uint32_t>(j));
  for (int a : sorted) hasher.word(static_cast<std::uint32_t>(a));
  hash = hasher.finish();
  mark = seenMark(j, sorted);
  const Closure* found = closures.find(hash, [&](const Closure& c) {
    return c.component == j && c.from == sorted;
  });
  return found == nullptr ? nullptr : &found->gains;
}

bool LargeClosureMemo::shouldRemember(bool eager) {
  std::uint64_t& seen = seenOnce[mark % seenOnce.size()];
  const bool again = seen == mark;
  seen = mark;
  return (eager || again) && ids < mostIds;
}

void LargeClosureMemo::remember(std::vector<int> gains) {
  std::sort(gains.begin(), gains.end());
  ids += sorted.size() + gains.size();
  closures.insertNew(hash, Closure{component, sorted, std::move(gains)});
}
