#include "analysis/attribute_ids.h"

#include <cassert>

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

AttributeIds::AttributeIds() : table(256, Slot{0, -1}) {}

int AttributeIds::intern(const std::string& name) {
  const std::uint32_t h = hashName(name);
  const std::size_t mask = table.size() - 1;
  std::size_t s = h & mask;
  for (; table[s].id != -1; s = (s + 1) & mask) {
    if (table[s].hash == h && *names[table[s].id] == name) return table[s].id;
  }
  const int id = size();
  table[s] = {h, id};
  names.push_back(&name);
  if (4 * names.size() > table.size()) grow();
  return id;
}

std::vector<int> AttributeIds::intern(const Set<std::string>& s) {
  std::vector<int> out(s.getSize());
  for (int i = 0; i < s.getSize(); ++i) out[i] = intern(s[i]);
  return out;
}

const std::string& AttributeIds::name(int id) const {
  assert(id >= 0 && id < size());
  return *names[id];
}

void AttributeIds::grow() {
  std::vector<Slot> old = std::move(table);
  table.assign(2 * old.size(), Slot{0, -1});
  const std::size_t mask = table.size() - 1;
  for (const Slot& slot : old) {
    if (slot.id == -1) continue;
    std::size_t s = slot.hash & mask;
    while (table[s].id != -1) s = (s + 1) & mask;
    table[s] = slot;
  }
}
