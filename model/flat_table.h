#ifndef FDPRESERVE_MODEL_FLAT_TABLE_H_
#define FDPRESERVE_MODEL_FLAT_TABLE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// An open-addressing hash table of values, a power of two of slots in size,
// probed linearly and at most three quarters full. The caller hashes: every
// operation takes the hash of the value it is about, which should come from
// the keyed hash of model/hash.h, and a predicate that tells that value
// among the stored ones of the same hash, so that a slot may hold only a
// number whose key is kept elsewhere (a name table stores ids and looks
// them up by name). A slot keeps 32 bits of its value's hash beside it,
// which place it and filter the predicate's calls; removal shifts the
// values behind back, so that no removed slot is left to probe.
//
// Costs: with a keyed hash, which no input can make collide, every
// operation probes a constant number of slots in expectation; its worst
// case, when all hashes agree, is the size of the table. A growth moves
// every value, once per doubling, without calling any hash. Pointers to
// values stay valid until the next insertion or removal. The order of the
// values in the slots depends on the hashes, so the table offers no
// iteration: nothing may be ordered by it.
//
// Value must be default-constructible and movable; a removed value is
// replaced by Value().
template <typename Value>
class FlatTable {
 public:
  FlatTable() = default;

  // Number of values held.
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }

  // The value of hash h for which same(value) holds, or nullptr.
  template <typename Same>
  Value* find(std::uint64_t h, Same same) {
    const std::size_t s = slotOf(h, same);
    return s == kNone ? nullptr : &slots[s].value;
  }
  template <typename Same>
  const Value* find(std::uint64_t h, Same same) const {
    const std::size_t s = slotOf(h, same);
    return s == kNone ? nullptr : &slots[s].value;
  }

  // Stores v with hash h unless a value of hash h satisfies same; returns
  // the value stored, or the one found, and whether v was stored.
  template <typename Same>
  std::pair<Value*, bool> insert(std::uint64_t h, Same same, Value v) {
    if (Value* found = find(h, same)) return {found, false};
    return {&insertNew(h, std::move(v)), true};
  }

  // Stores v with hash h; no stored value may be the same as v.
  Value& insertNew(std::uint64_t h, Value v) {
    if (4 * (count + 1) > 3 * slots.size()) grow();
    const std::uint32_t t = tagOf(h);
    std::size_t s = homeOf(t);
    while (slots[s].tag != kEmpty) s = (s + 1) & mask();
    slots[s].tag = t;
    slots[s].value = std::move(v);
    ++count;
    return slots[s].value;
  }

  // Removes the value of hash h for which same(value) holds; returns
  // whether there was one.
  template <typename Same>
  bool erase(std::uint64_t h, Same same) {
    std::size_t hole = slotOf(h, same);
    if (hole == kNone) return false;
    // A value behind the hole moves into it unless its home lies after
    // the hole, up to the next empty slot.
    for (std::size_t s = (hole + 1) & mask(); slots[s].tag != kEmpty;
         s = (s + 1) & mask()) {
      const std::size_t fromHome = (s - homeOf(slots[s].tag)) & mask();
      if (fromHome >= ((s - hole) & mask())) {
        slots[hole] = std::move(slots[s]);
        hole = s;
      }
    }
    slots[hole] = Slot();
    --count;
    return true;
  }

  // Removes every value; keeps the slots.
  void clear() {
    for (Slot& slot : slots) slot = Slot();
    count = 0;
  }

  // Makes room for n values in all without growing again.
  void reserve(std::size_t n) {
    while (4 * n > 3 * slots.size()) grow();
  }

 private:
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::size_t kFirstSize = 8;

  struct Slot {
    std::uint32_t tag = kEmpty;  // the hash's top half, never kEmpty in use
    Value value{};
  };

  // The top 32 bits of h, of which the highest pick the home slot.
  static std::uint32_t tagOf(std::uint64_t h) {
    const std::uint32_t t = static_cast<std::uint32_t>(h >> 32);
    return t == kEmpty ? 1 : t;
  }
  std::size_t mask() const { return slots.size() - 1; }
  std::size_t homeOf(std::uint32_t tag) const {
    return static_cast<std::size_t>(tag >> shift);
  }

  template <typename Same>
  std::size_t slotOf(std::uint64_t h, Same& same) const {
    if (count == 0) return kNone;
    const std::uint32_t t = tagOf(h);
    for (std::size_t s = homeOf(t);; s = (s + 1) & mask()) {
      if (slots[s].tag == kEmpty) return kNone;
      if (slots[s].tag == t && same(slots[s].value)) return s;
    }
  }

  // Doubles the slots and places every value again by its tag.
  void grow() {
    std::vector<Slot> old = std::move(slots);
    const std::size_t size = old.empty() ? kFirstSize : 2 * old.size();
    assert(size <= (std::size_t{1} << 31) && "tags pick among 2^32 slots");
    slots.assign(size, Slot());
    shift = 32;
    for (std::size_t n = size; n > 1; n /= 2) --shift;
    for (Slot& slot : old) {
      if (slot.tag == kEmpty) continue;
      std::size_t s = homeOf(slot.tag);
      while (slots[s].tag != kEmpty) s = (s + 1) & mask();
      slots[s] = std::move(slot);
    }
  }

  std::vector<Slot> slots;
  std::size_t count = 0;
  int shift = 32;  // 32 - log2 of the number of slots
};

#endif  // FDPRESERVE_MODEL_FLAT_TABLE_H_
