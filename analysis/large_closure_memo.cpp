#include "analysis/large_closure_memo.h"

#include <algorithm>
#include <cassert>
#include <utility>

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
  const Closure* found = closures.find(hash, [&](const Closure& c) {
    return c.component == j && c.from == sorted;
  });
  return found == nullptr ? nullptr : &found->gains;
}

bool LargeClosureMemo::shouldRemember(bool eager) {
  std::uint64_t& seen = seenOnce[hash % seenOnce.size()];
  const bool again = seen == hash;
  seen = hash;
  return (eager || again) && ids < mostIds;
}

void LargeClosureMemo::remember(std::vector<int> gains) {
  std::sort(gains.begin(), gains.end());
  ids += sorted.size() + gains.size();
  closures.insertNew(hash, Closure{component, sorted, std::move(gains)});
}
