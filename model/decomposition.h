#ifndef FDPRESERVE_MODEL_DECOMPOSITION_H_
#define FDPRESERVE_MODEL_DECOMPOSITION_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "model/set.h"

// The decomposition under test: the components read from the first block of
// the input, in input order. Equal components are all kept.
class Decomposition {
 public:
  // No components.
  Decomposition() = default;

  // Reads component lines from input up to the first empty line (which is
  // consumed) or the end of the input, and writes each line, as read, to
  // report. The state of neither stream is tested.
  Decomposition(std::istream& input, std::ostream& report);

  // Number of components.
  int getSize() const { return static_cast<int>(components.size()); }

  // Component i, which must lie in 0 to getSize() - 1.
  const Set<std::string>& operator[](int i) const;

 private:
  // One attribute set per decomposition line, in input order.
  std::vector<Set<std::string>> components;
};

#endif  // FDPRESERVE_MODEL_DECOMPOSITION_H_
