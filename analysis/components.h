#ifndef FDPRESERVE_ANALYSIS_COMPONENTS_H_
#define FDPRESERVE_ANALYSIS_COMPONENTS_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/adjacency.h"
#include "model/input.h"

// The components that a closure under the projections works with: those
// read, numbered 0 to readCount() - 1 in input order, then those added
// later, each of which may be left out of the tests and taken back in. Who
// adds components owns this; the closures that use it see every change.
class Components {
 public:
  // The components of input, which must outlive this.
  explicit Components(const Input& input);

  Components(const Components&) = delete;
  Components& operator=(const Components&) = delete;

  // Components of at most this many attributes keep a determining part.
  static constexpr std::size_t kMostDetermined = 64;

  // Number of components, read and added, and of those read.
  int count() const { return static_cast<int>(length.size()); }
  int readCount() const { return firstAdded; }

  // The attributes of component j, in its order.
  std::span<const int> attributesOf(int j) const {
    assert(j >= 0 && j < count());
    return std::span<const int>(stores[store[j]]).subspan(offset[j], length[j]);
  }

  // The components read that hold attribute a, ascending; and the added
  // ones that are included and hold it, or determine from it, in the order
  // they were last included. The last two are empty until one is added.
  std::span<const int> readHolding(int a) const { return readOf[a]; }
  std::span<const int> addedHolding(int a) const {
    return addedOf.empty() ? std::span<const int>() : addedOf[a];
  }
  std::span<const int> determinedBy(int a) const {
    return determinersOf.empty() ? std::span<const int>() : determinersOf[a];
  }

  // Whether component j takes part: every one read does, an added one
  // while included.
  bool isIncluded(int j) const {
    return j < firstAdded || included[j - firstAdded] != 0;
  }

  // Whether component j, which must be included, holds attribute a.
  bool holds(int j, int a) const;

  // The first component read that holds every attribute of x and of y, or
  // -1: also when both are empty, or when the attribute of them that the
  // fewest components hold lies in more than mostCandidates, which bounds
  // the search. Each candidate costs a binary search per attribute.
  int firstHolding(std::span<const int> x, std::span<const int> y,
                   std::size_t mostCandidates = SIZE_MAX) const;

  // The determining part of added component j: attributes whose closure
  // under F holds all of it, or none.
  std::span<const int> determiningPart(int j) const {
    assert(j >= firstAdded && j < count());
    return determining[j - firstAdded];
  }

  // Adds a component of attributes of the input (none twice), included, and
  // returns its number. determining, when given, is a part of them whose
  // closure under F holds them all; it is kept for components of at most
  // kMostDetermined attributes. O(attributes).
  int add(std::span<const int> attributes, std::span<const int> determining);

  // Adds, included, the component of added component j's attributes followed
  // by more (none of them j's, none twice), with j's determining part, leaves
  // j out, and returns the new number. The new component shares j's
  // attributes where j is the last of its storage, and otherwise copies them
  // once into storage of its own, which its own extensions then share: a
  // component grown one attribute at a time takes memory in its final size,
  // and time in more plus the components' lists of each attribute it holds.
  int extend(int j, std::span<const int> more);

  // The component that added component j was extended from, whose
  // attributes begin its own, or -1 when it was added whole.
  int grownFrom(int j) const {
    assert(j >= firstAdded && j < count());
    return grown[j - firstAdded];
  }

  // Leaves added component j out of the tests, or takes it back in: its
  // size, times the length of each of its attributes' lists.
  void include(int j, bool in);

  // Changes whenever a component is added or left out or taken in.
  std::uint64_t version() const { return changes; }

  // How often an attribute has ceased to be held by any component that
  // takes part, and the attributes that have come to be held by one since
  // the last time, in the order they did: one who knows the attributes
  // held, having seen the same number of losses, catches up by reading on
  // from where it stopped. The log holds each attribute at most once.
  std::uint64_t heldLossCount() const { return heldLosses; }
  std::span<const int> heldGainsSince(std::size_t from) const {
    return std::span<const int>(heldGains).subspan(from);
  }

 private:
  int names;
  // Component j: length[j] attributes from offset[j] in stores[store[j]].
  // Store 0 holds the components read and those added by add; a component
  // that extend could not grow in place starts a store of its own.
  std::vector<std::vector<int>> stores;
  std::vector<int> store;
  std::vector<std::size_t> offset;
  std::vector<int> length;
  void place(int inStore, std::size_t at, int size);
  Adjacency readOf;  // attribute to the components read that hold it

  int firstAdded;
  std::vector<char> included;                   // by added component
  std::vector<int> grown;                       // by added component
  std::vector<std::vector<int>> determining;    // by added component
  std::vector<std::vector<int>> addedOf;        // by attribute, or empty
  std::vector<std::vector<int>> determinersOf;  // by attribute, or empty
  std::uint64_t changes = 0;
  std::uint64_t heldLosses = 0;
  std::vector<int> heldGains;
  void loseHeld();
};

#endif  // FDPRESERVE_ANALYSIS_COMPONENTS_H_
