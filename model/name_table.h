#ifndef FDPRESERVE_MODEL_NAME_TABLE_H_
#define FDPRESERVE_MODEL_NAME_TABLE_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The attribute names of one input, numbered densely from 0 in the order
// first met and each kept once, so that the analyses work on small numbers.
// Each input read has a table of its own.
class NameTable {
 public:
  NameTable();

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

 private:
  // The slot that holds name, or the empty slot where it would go.
  std::size_t slotOf(std::string_view name, std::uint32_t hash) const;
  void grow();

  // A deque, so that a name handed out stays where it is as more are added.
  std::deque<std::string> names;

  // Open addressing by hash, a power of two in size and at most a quarter
  // full. A slot holds only the number of its name, which names keeps.
  struct Slot {
    std::uint32_t hash;
    int id;  // -1 for an empty slot
  };
  std::vector<Slot> slots;
};

#endif  // FDPRESERVE_MODEL_NAME_TABLE_H_
