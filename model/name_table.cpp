/*
 * Numbers names and finds them again through a hash index that holds only the numbers and compares
 * candidates with the stored names.
 */
#include "model/name_table.h"

#include <cassert>

int NameTable::intern(std::string_view name) {
  const std::uint64_t h = keyedHash(key_, name);
  auto same = [&](int id) { return names[id] == name; };
  // size() is taken before the name is appended, so a new number is its position in names.
  auto [id, added] = ids.insert(h, same, size());
  if (added) names.emplace_back(name);
  return *id;
}

int NameTable::find(std::string_view name) const {
  const int* id = ids.find(keyedHash(key_, name),
                           [&](int id) { return names[id] == name; });
  return id == nullptr ? -1 : *id;
}

const std::string& NameTable::name(int id) const {
  assert(id >= 0 && id < size());
  return names[id];
}
