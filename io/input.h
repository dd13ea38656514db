#ifndef FDPRESERVE_IO_INPUT_H_
#define FDPRESERVE_IO_INPUT_H_

#include <istream>
#include <ostream>
#include <vector>

#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

// Reads the dependency lines, from input's current position to its end, into
// f. An empty line is skipped; every other line is written to echo as read
// and read as a dependency, which is added unless an equal one is in f
// already. When lines is given, it receives the input line number of every
// dependency added, in f's order, where the first line read is firstLine.
void readDependencies(std::istream& input, std::ostream& echo,
                      Set<Dependency>& f, int firstLine = 1,
                      std::vector<int>* lines = nullptr);

// A whole input read without an echo, as the explain command reads it: the
// components, then the dependencies with the input line number of each, in
// the order of dependencies. The components stand on the first lines, the
// empty line after them.
struct QuietInput {
  explicit QuietInput(std::istream& input);

  // A copy would be a second copy of the whole input, never needed.
  QuietInput(const QuietInput&) = delete;
  QuietInput& operator=(const QuietInput&) = delete;

  std::ostream nowhere{nullptr};  // the echo, which writes nothing
  Decomposition decomposition;
  Set<Dependency> dependencies;
  std::vector<int> lines;
};

#endif  // FDPRESERVE_IO_INPUT_H_
