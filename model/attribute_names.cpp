#include "model/attribute_names.h"

#include <cassert>
#include <cstdint>
#include <deque>
#include <vector>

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

struct Table {
  Table() : slots(256, Slot{0, -1}) {}

  long holders = 0;  // dependencies alive

  // A deque, so that a name that name() handed out stays where it is as
  // more are added.
  std::deque<std::string> names;

  // Open addressing by hash, a power of two in size and at most a quarter
  // full, so that a lookup rarely probes twice. A slot holds only the
  // number of its name, which names keeps, so that the table stays small.
  struct Slot {
    std::uint32_t hash;
    int id;  // -1 for an empty slot
  };
  std::vector<Slot> slots;

  void grow() {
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
};

Table& table() {
  static Table* t = new Table;  // lives to the end of the process
  return *t;
}

}  // namespace

void AttributeNames::hold() { ++table().holders; }

void AttributeNames::release() {
  Table& t = table();
  assert(t.holders > 0);
  if (--t.holders == 0 && !t.names.empty()) t = Table();
}

int AttributeNames::intern(std::string_view name) {
  Table& t = table();
  const std::uint32_t h = hashName(name);
  const std::size_t mask = t.slots.size() - 1;
  std::size_t s = h & mask;
  for (; t.slots[s].id != -1; s = (s + 1) & mask) {
    if (t.slots[s].hash == h && t.names[t.slots[s].id] == name) {
      return t.slots[s].id;
    }
  }
  const int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.slots[s] = {h, id};
  if (4 * t.names.size() > t.slots.size()) t.grow();
  return id;
}

const std::string& AttributeNames::name(int id) {
  assert(id >= 0 && id < count());
  return table().names[id];
}

int AttributeNames::count() { return static_cast<int>(table().names.size()); }
