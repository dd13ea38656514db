#ifndef FDPRESERVE_MODEL_SET_H_
#define FDPRESERVE_MODEL_SET_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/hash.h"

// A set of distinct elements kept in the order in which they were first
// inserted. Elements are compared with the element type's ==; a large set
// also keeps a hash index beside the ordered elements, so that lookups stay
// fast, which needs std::hash of the element type to agree with ==.
// Attribute sets are Set<std::string>; the dependency set is Set<Dependency>.
template <typename T>
class Set {
 public:
  Set() = default;

  // Appends x at the end unless an equal element is already present.
  void push(const T& x) {
    std::uint32_t h = 0;
    if (find(x, h) == -1) append(T(x), h);
  }
  void push(T&& x) {
    std::uint32_t h = 0;
    if (find(x, h) == -1) append(std::move(x), h);
  }

  // Makes room for n elements in all; changes nothing else.
  void reserve(int n) { elements.reserve(n); }

  // Removes the first element equal to x; the elements behind it move up
  // one position. Does nothing when no element equals x.
  void pop(const T& x) {
    int i = isElement(x);
    if (i == -1) return;
    elements.erase(elements.begin() + i);
    index.slots.reset();  // positions moved; rebuilt on the next lookup
  }

  // Position of the first element equal to x, or -1 when there is none.
  int isElement(const T& x) const {
    std::uint32_t h = 0;
    return find(x, h);
  }

  // Number of elements.
  int getSize() const { return static_cast<int>(elements.size()); }

  // Element at position i, which must lie in 0 to getSize() - 1.
  const T& operator[](int i) const {
    assert(i >= 0 && i < getSize());
    return elements[i];
  }

  // Union: this set's elements in order, then those of other that this set
  // lacks, in other's order.
  Set operator+(Set other) const {
    Set result = *this;
    for (const T& x : other.elements) result.push(x);
    return result;
  }

  // Intersection, in this set's order.
  Set operator%(Set other) const {
    Set result;
    for (const T& x : elements) {
      if (other.isElement(x) != -1) result.push(x);
    }
    return result;
  }

  // Equality as sets: the order of the elements does not matter.
  bool operator==(Set other) const {
    return getSize() == other.getSize() && *this <= other;
  }

  // Inclusion: true when every element of this set is an element of other.
  bool operator<=(Set other) const {
    if (getSize() > other.getSize()) return false;
    for (const T& x : elements) {
      if (other.isElement(x) == -1) return false;
    }
    return true;
  }

  // A hash of the set's contents that does not depend on their order.
  std::size_t hashValue() const {
    std::size_t sum = 0;
    for (const T& x : elements) sum += mix(std::hash<T>()(x));
    return sum;
  }

 private:
  struct Slot {
    std::uint32_t hash;
    int position;  // -1 for an empty slot
  };

  // The hash index is a cache of the elements: a copied set starts without
  // one and builds its own when it needs it. Held by pointer, so that the
  // many small sets, which never need one, stay small.
  struct Index {
    Index() = default;
    Index(const Index&) {}
    Index(Index&&) noexcept = default;
    Index& operator=(const Index&) {
      slots.reset();
      return *this;
    }
    Index& operator=(Index&&) noexcept = default;
    // Null, or a table of a power-of-two size at most three quarters full.
    std::unique_ptr<std::vector<Slot>> slots;
  };

  static std::size_t mix(std::uint64_t h) {
    return static_cast<std::size_t>(mixBits(h));
  }

  static std::uint32_t hashOf(const T& x) {
    return static_cast<std::uint32_t>(mix(std::hash<T>()(x)));
  }

  // Position of the element equal to x, or -1; h is set to x's hash when
  // the index is in use.
  int find(const T& x, std::uint32_t& h) const {
    if (getSize() < kIndexedSize) {
      for (int i = 0; i < getSize(); ++i) {
        if (elements[i] == x) return i;
      }
      return -1;
    }
    if (!index.slots || 4 * elements.size() >= 3 * index.slots->size()) {
      rebuildIndex();
    }
    const std::vector<Slot>& slots = *index.slots;
    h = hashOf(x);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t s = h & mask;; s = (s + 1) & mask) {
      if (slots[s].position == -1) return -1;
      if (slots[s].hash == h && elements[slots[s].position] == x) {
        return slots[s].position;
      }
    }
  }

  // Appends x, known to be absent, whose hash is h if the index is in use.
  void append(T&& x, std::uint32_t h) {
    elements.push_back(std::move(x));
    if (index.slots) place(*index.slots, {h, getSize() - 1});
  }

  static void place(std::vector<Slot>& slots, Slot slot) {
    const std::size_t mask = slots.size() - 1;
    std::size_t s = slot.hash & mask;
    while (slots[s].position != -1) s = (s + 1) & mask;
    slots[s] = slot;
  }

  // Makes a table at least twice as large as the set and fills it, from the
  // old table's hashes when there is one.
  void rebuildIndex() const {
    std::size_t size = 64;
    while (size < 2 * elements.size() + 2) size *= 2;
    std::vector<Slot> table(size, Slot{0, -1});
    if (index.slots) {
      for (const Slot& slot : *index.slots) {
        if (slot.position != -1) place(table, slot);
      }
    } else {
      for (int i = 0; i < getSize(); ++i) {
        place(table, {hashOf(elements[i]), i});
      }
    }
    index.slots = std::make_unique<std::vector<Slot>>(std::move(table));
  }

  // Below this size a scan is as fast as the index, which is not kept.
  static constexpr int kIndexedSize = 16;

  // Distinct elements, in insertion order.
  std::vector<T> elements;

  // Hash index over the elements of a large set, rebuilt lazily, so that
  // lookups stay const.
  mutable Index index;
};

#endif  // FDPRESERVE_MODEL_SET_H_
