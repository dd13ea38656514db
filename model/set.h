#ifndef FDPRESERVE_MODEL_SET_H_
#define FDPRESERVE_MODEL_SET_H_

#include <cassert>
#include <vector>

// A set of distinct elements kept in the order in which they were first
// inserted. Lookups scan from the front and use the element type's ==.
// Attribute sets are Set<std::string>; the dependency set is Set<Dependency>.
template <typename T>
class Set {
 public:
  Set() = default;

  // Appends x at the end unless an equal element is already present.
  void push(const T& x) {
    if (isElement(x) == -1) elements.push_back(x);
  }

  // Removes the first element equal to x; the elements behind it move up
  // one position. Does nothing when no element equals x.
  void pop(const T& x) {
    int i = isElement(x);
    if (i != -1) elements.erase(elements.begin() + i);
  }

  // Position of the first element equal to x, or -1 when there is none.
  int isElement(const T& x) const {
    for (int i = 0; i < getSize(); ++i) {
      if (elements[i] == x) return i;
    }
    return -1;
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
  // Distinct elements, in insertion order.
  std::vector<T> elements;
};

#endif  // FDPRESERVE_MODEL_SET_H_
