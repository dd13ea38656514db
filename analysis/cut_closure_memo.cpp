#include "analysis/cut_closure_memo.h"

#include <cassert>

CutClosureMemo::CutClosureMemo(std::size_t most, HashKey key)
    : key(key), most(most) {}

std::uint64_t CutClosureMemo::hashOf(int j, std::uint64_t from) const {
  return KeyedHash(key).word(static_cast<std::uint32_t>(j)).word(from).finish();
}

int CutClosureMemo::entryOf(int j, std::uint64_t from) const {
  const int* e = table.find(hashOf(j, from), holding(j, from));
  return e == nullptr ? -1 : *e;
}

const std::uint64_t* CutClosureMemo::find(int j, std::uint64_t from) const {
  const int e = entryOf(j, from);
  return e == -1 ? nullptr : &entries[e].reached;
}

void CutClosureMemo::remember(int j, std::uint64_t from,
                              std::uint64_t reached) {
  assert(j >= 0);
  if (entries.size() >= most) return;
  const int e = static_cast<int>(entries.size());
  if (!table.insert(hashOf(j, from), holding(j, from), e).second) return;
  entries.push_back({from, reached, j});
  if (newestOf.size() <= static_cast<std::size_t>(j))
    newestOf.resize(j + 1, -1);
  olderOf.push_back(newestOf[j]);
  newestOf[j] = e;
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
