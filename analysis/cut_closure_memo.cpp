#include "analysis/cut_closure_memo.h"

#include <cassert>

#include "model/hash.h"

CutClosureMemo::CutClosureMemo(std::size_t most) : most(most) {}

std::size_t CutClosureMemo::slotOf(int j, std::uint64_t from) const {
  const std::uint64_t h =
      mixBits(from * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(j));
  return static_cast<std::size_t>(h) & (slots.size() - 1);
}

const std::uint64_t* CutClosureMemo::find(int j, std::uint64_t from) const {
  if (slots.empty()) return nullptr;
  for (std::size_t s = slotOf(j, from);; s = (s + 1) & (slots.size() - 1)) {
    const Slot& slot = slots[s];
    if (slot.component == -1) return nullptr;
    if (slot.component == j && slot.from == from) return &slot.reached;
  }
}

void CutClosureMemo::remember(int j, std::uint64_t from,
                              std::uint64_t reached) {
  assert(j >= 0);
  if (count >= most) return;
  if (2 * (count + 1) > slots.size()) grow();
  for (std::size_t s = slotOf(j, from);; s = (s + 1) & (slots.size() - 1)) {
    Slot& slot = slots[s];
    if (slot.component == j && slot.from == from) return;
    if (slot.component == -1) {
      slot = {from, reached, j};
      ++count;
      return;
    }
  }
}

void CutClosureMemo::grow() {
  std::vector<Slot> old;
  old.swap(slots);
  slots.assign(old.empty() ? 1024 : 2 * old.size(), Slot());
  for (const Slot& slot : old) {
    if (slot.component == -1) continue;
    for (std::size_t s = slotOf(slot.component, slot.from);;
         s = (s + 1) & (slots.size() - 1)) {
      if (slots[s].component == -1) {
        slots[s] = slot;
        break;
      }
    }
  }
}
