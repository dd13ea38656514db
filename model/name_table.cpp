#include "model/name_table.h"

#include <cassert>
#include <utility>

namespace {

// FNV-1a, then a final mix: quick for the short names schemas use.
std::uint32_t hashName(std::string_view name) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

}  // namespace

NameTable::NameTable() : slots(256, Slot{0, -1}) {}

std::size_t NameTable::slotOf(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots.size() - 1;
  std::size_t s = hash & mask;
  while (slots[s].id != -1 &&
         !(slots[s].hash == hash && names[slots[s].id] == name)) {
    s = (s + 1) & mask;
  }
  return s;
}

int NameTable::intern(std::string_view name) {
  const std::uint32_t h = hashName(name);
  const std::size_t s = slotOf(name, h);
  if (slots[s].id != -1) return slots[s].id;
  const int id = size();
  names.emplace_back(name);
  slots[s] = {h, id};
  if (4 * names.size() > slots.size()) grow();
  return id;
}

int NameTable::find(std::string_view name) const {
  return slots[slotOf(name, hashName(name))].id;
}

const std::string& NameTable::name(int id) const {
  assert(id >= 0 && id < size());
  return names[id];
}

void NameTable::grow() {
  std::vector<Slot> old = std::move(slots);
  slots.assign(2 * old.size(), Slot{0, -1});
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.id == -1) continue;
    std::size_t s = slot.hash & mask;
    while (slots[s].id != -1) s = (s + 1) & mask;
    slots[s] = slot;
  }
}
