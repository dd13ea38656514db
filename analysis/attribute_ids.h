#ifndef FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_
#define FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/set.h"

// Numbers attribute names densely from 0, so that the analysis can work on
// small integers. Names are kept by reference: every interned string must
// outlive this object.
class AttributeIds {
 public:
  AttributeIds();

  // A copy would point at the same names with no say in how long they live.
  AttributeIds(const AttributeIds&) = delete;
  AttributeIds& operator=(const AttributeIds&) = delete;

  // The id of name, numbering it if it is new. A temporary name is refused:
  // it would be gone before the table is done with it.
  int intern(const std::string& name);
  int intern(std::string&&) = delete;

  // The ids of every name of s, in s's order; a temporary s is refused.
  std::vector<int> intern(const Set<std::string>& s);
  std::vector<int> intern(Set<std::string>&&) = delete;

  // The number of names numbered so far.
  int size() const { return static_cast<int>(names.size()); }

  // The name with the given id, which must lie in 0 to size() - 1.
  const std::string& name(int id) const;

 private:
  void grow();

  std::vector<const std::string*> names;  // id to name

  // Open-addressing table of names by hash, a power of two in size and at
  // most a quarter full, so that a lookup rarely probes twice.
  struct Slot {
    std::uint32_t hash;
    int id;  // -1 for an empty slot
  };
  std::vector<Slot> table;
};

#endif  // FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_
