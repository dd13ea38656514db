#include "analysis/cut_closure_memo.h"

#include <cassert>

CutClosureMemo::CutClosureMemo(std::size_t most) : most(most) {}

// The top bits of the mask times the golden ratio, which every bit of the
// mask moves, turned by the component's low bits: the components of one
// mask take neighbouring buckets.
std::size_t CutClosureMemo::bucketOf(int j, std::uint64_t from) const {
  const std::size_t spread =
      static_cast<std::size_t>((from * 0x9E3779B97F4A7C15ull) >> shift);
  return (spread ^ static_cast<std::size_t>(j)) & (buckets.size() - 1);
}

const std::uint64_t* CutClosureMemo::find(int j, std::uint64_t from) const {
  if (buckets.empty()) return nullptr;
  for (int e = buckets[bucketOf(j, from)]; e != -1; e = entries[e].next) {
    const Entry& entry = entries[e];
    if (entry.component == j && entry.from == from) return &entry.reached;
  }
  return nullptr;
}

void CutClosureMemo::remember(int j, std::uint64_t from,
                              std::uint64_t reached) {
  assert(j >= 0);
  if (entries.size() >= most || find(j, from) != nullptr) return;
  if (entries.size() + 1 > buckets.size()) grow();
  int& head = buckets[bucketOf(j, from)];
  entries.push_back({from, reached, j, head});
  head = static_cast<int>(entries.size()) - 1;
  if (newestOf.size() <= static_cast<std::size_t>(j))
    newestOf.resize(j + 1, -1);
  olderOf.push_back(newestOf[j]);
  newestOf[j] = head;
}

std::uint64_t CutClosureMemo::implied(int j, std::uint64_t from,
                                      bool& exact) const {
  exact = false;
  if (newestOf.size() <= static_cast<std::size_t>(j)) return from;
  // What is known grows as remembered starts fall inside it; another pass
  // follows while the last one added something.
  std::uint64_t known = from;
  int budget = kMostImplying;
  for (bool grew = true; grew && budget > 0;) {
    grew = false;
    for (int e = newestOf[j]; e != -1 && budget > 0; e = olderOf[e], --budget) {
      const Entry& entry = entries[e];
      if ((entry.from & ~known) != 0) continue;
      if ((from & ~entry.reached) == 0) {
        exact = true;
        return entry.reached;
      }
      if ((known | entry.reached) != known) {
        known |= entry.reached;
        grew = true;
      }
    }
  }
  return known;
}

void CutClosureMemo::grow() {
  const std::size_t count = buckets.empty() ? 1024 : 2 * buckets.size();
  buckets.assign(count, -1);
  shift = 64;
  for (std::size_t c = count; c > 1; c /= 2) --shift;
  for (int e = 0; e < static_cast<int>(entries.size()); ++e) {
    int& head = buckets[bucketOf(entries[e].component, entries[e].from)];
    entries[e].next = head;
    head = e;
  }
}
