#ifndef FDPRESERVE_MODEL_NAME_TABLE_H_
#define FDPRESERVE_MODEL_NAME_TABLE_H_

#include <deque>
#include <string>
#include <string_view>

#include "model/flat_table.h"
#include "model/hash.h"

// The attribute names of one input, numbered densely from 0 in the order
// first met and each kept once, so that the analyses work on small numbers.
// Each input read has a table of its own, whose names are hashed with the
// run's key: no choice of names makes them collide.
class NameTable {
 public:
  explicit NameTable(HashKey key) : key_(key) {}

  // A copy would be a second copy of every name, never needed.
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  NameTable(NameTable&&) noexcept = default;
  NameTable& operator=(NameTable&&) noexcept = default;

  // The number of name, numbering it if it is new.
  int intern(std::string_view name);

  // The number of name, or -1 when it has none.
  int find(std::string_view name) const;

  // The name numbered id, which must lie in 0 to size() - 1. The reference
  // stays valid as more names are numbered.
  const std::string& name(int id) const;

  // How many names are numbered.
  int size() const { return static_cast<int>(names.size()); }

  // The key the names are hashed with, for the other tables of the run.
  HashKey key() const { return key_; }

 private:
  HashKey key_;
  // A deque, so that a name handed out stays where it is as more are added.
  std::deque<std::string> names;
  // The number of every name, found by the name's hash.
  FlatTable<int> ids;
};

#endif  // FDPRESERVE_MODEL_NAME_TABLE_H_
