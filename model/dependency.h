#ifndef FDPRESERVE_MODEL_DEPENDENCY_H_
#define FDPRESERVE_MODEL_DEPENDENCY_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/set.h"

// A functional dependency X -> Y between two attribute sets, as a value of
// its own. The tools read their input into an Input, which numbers the
// names; a Dependency is the form in which a program states one by hand.
class Dependency {
 public:
  // Reads a dependency line: the attribute list before the first "->" is the
  // left side, everything after it the right side. A line without an arrow
  // is all left side, with an empty right side.
  explicit Dependency(const std::string& line);

  // Reads an attribute list: names separated by commas, nothing trimmed; an
  // empty item before a comma is the empty name, a trailing comma adds
  // nothing, and a repeated name counts once.
  static Set<std::string> convert(const std::string& text);

  // The left side X, in the order of its names on the line.
  const Set<std::string>& getFirst() const { return first; }
  // The right side Y.
  const Set<std::string>& getSecond() const { return second; }

  // True when both sides are equal as sets.
  bool operator==(Dependency other) const {
    return first == other.first && second == other.second;
  }

 private:
  Set<std::string> first;
  Set<std::string> second;
};

// The keyed hash of a dependency, consistent with its ==: the names of a
// side are summed by their keyed hashes, so that their order does not
// count, and the two sums and the sides' sizes are hashed again.
inline std::uint64_t keyedHash(HashKey key, const Dependency& d) {
  KeyedHash h(key);
  for (const Set<std::string>* side : {&d.getFirst(), &d.getSecond()}) {
    std::uint64_t sum = 0;
    for (int i = 0; i < side->getSize(); ++i) {
      sum += keyedHash(key, std::string_view((*side)[i]));
    }
    h.word(static_cast<std::uint64_t>(side->getSize()));
    h.word(sum);
  }
  return h.finish();
}

#endif  // FDPRESERVE_MODEL_DEPENDENCY_H_
