#ifndef FDPRESERVE_TESTS_RANDOM_SCHEMA_H_
#define FDPRESERVE_TESTS_RANDOM_SCHEMA_H_

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/input.h"
#include "model/set.h"
#include "tests/oracle.h"

// Random small input files for the property tests of the join and the
// repair, and their reading by the tool's own rules.

struct RandomInputShape {
  int components = -1;  // exactly this many, or 0 to 4 when -1
  Names pool = {"A", "B", "C", "D", "E"};
  // Also draw odd bytes: CR LF line ends, a last line without LF, a 0x1A
  // with bytes after it, trailing commas, empty lines between dependencies.
  bool oddBytes = false;
};

// An input file: components drawn from the first names of the pool (so
// that some names occur only in dependencies), then dependencies over the
// whole pool.
std::string randomInput(std::mt19937& rng, const RandomInputShape& shape);

// An input file read as the tool reads it.
class ReadInput {
 public:
  explicit ReadInput(const std::string& text);
  ReadInput(const ReadInput&) = delete;
  ReadInput& operator=(const ReadInput&) = delete;

  const Decomposition& decomposition() const { return d; }
  const Set<Dependency>& dependencies() const { return f; }
  // The same, read by the tools' reader, as the analyses take it.
  const Input& read() const { return whole; }

  // The same as names, for the checkers written from the definitions.
  std::vector<Names> components() const;
  std::vector<Fd> fds() const;

 private:
  std::istringstream in;
  std::ostringstream echo;
  Decomposition d;
  Set<Dependency> f;
  Input whole;
};

Names namesOf(const Set<std::string>& s);

#endif  // FDPRESERVE_TESTS_RANDOM_SCHEMA_H_
