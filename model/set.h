#ifndef FDPRESERVE_MODEL_SET_H_
#define FDPRESERVE_MODEL_SET_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/flat_table.h"
#include "model/hash.h"

// A set of distinct elements kept in the order in which they were first
// inserted. Elements are compared with the element type's ==; a large set
// also keeps a hash index beside the ordered elements, so that lookups stay
// fast, which needs keyedHash(HashKey, const T&) to agree with ==. The
// index is keyed with the key the set was made with, or else with one drawn
// from std::random_device when the set first needs an index; a copy keeps
// the key. Attribute sets are Set<std::string>; the dependency set is
// Set<Dependency>.
template <typename T>
class Set {
 public:
  Set() = default;

  // An empty set whose index is keyed with key.
  explicit Set(HashKey key) : index(key) {}

  // Appends x at the end unless an equal element is already present.
  void push(const T& x) {
    std::uint64_t h = 0;
    if (find(x, h) == -1) append(T(x), h);
  }
  void push(T&& x) {
    std::uint64_t h = 0;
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
    index.reset();  // positions moved; rebuilt on the next lookup
  }

  // Position of the first element equal to x, or -1 when there is none.
  int isElement(const T& x) const {
    std::uint64_t h = 0;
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

 private:
  // The hash index is a cache of the elements' positions: a copied set
  // starts without one and builds its own, under the same key, when it
  // needs it. Held by pointer, so that the many small sets, which never
  // need one, stay small.
  struct Index {
    struct Keyed {
      HashKey key;
      FlatTable<int> positions;
      bool built = false;
    };
    Index() = default;
    explicit Index(HashKey key) : keyed(new Keyed{key, {}, false}) {}
    Index(const Index& other) { *this = other; }
    Index(Index&&) noexcept = default;
    Index& operator=(const Index& other) {
      if (other.keyed == nullptr) {
        keyed.reset();
      } else {
        keyed.reset(new Keyed{other.keyed->key, {}, false});
      }
      return *this;
    }
    Index& operator=(Index&&) noexcept = default;
    void reset() {
      if (keyed != nullptr) {
        keyed->positions.clear();
        keyed->built = false;
      }
    }
    std::unique_ptr<Keyed> keyed;
  };

  std::uint64_t hashOf(const T& x) const {
    return keyedHash(index.keyed->key, x);
  }

  // Position of the element equal to x, or -1; h is set to x's hash when
  // the index is in use.
  int find(const T& x, std::uint64_t& h) const {
    if (getSize() < kIndexedSize) {
      for (int i = 0; i < getSize(); ++i) {
        if (elements[i] == x) return i;
      }
      return -1;
    }
    if (index.keyed == nullptr || !index.keyed->built) buildIndex();
    h = hashOf(x);
    const int* p =
        index.keyed->positions.find(h, [&](int p) { return elements[p] == x; });
    return p == nullptr ? -1 : *p;
  }

  // Appends x, known to be absent, whose hash is h if the index is in use.
  void append(T&& x, std::uint64_t h) {
    elements.push_back(std::move(x));
    if (index.keyed != nullptr && index.keyed->built) {
      index.keyed->positions.insertNew(h, getSize() - 1);
    }
  }

  // Enters every element into the index, drawing its key first when the set
  // has none.
  void buildIndex() const {
    if (index.keyed == nullptr) index = Index(HashKey::random());
    FlatTable<int>& positions = index.keyed->positions;
    positions.clear();
    positions.reserve(elements.size());
    for (int i = 0; i < getSize(); ++i) {
      positions.insertNew(hashOf(elements[i]), i);
    }
    index.keyed->built = true;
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
