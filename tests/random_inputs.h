#ifndef FDPRESERVE_TESTS_RANDOM_INPUTS_H_
#define FDPRESERVE_TESTS_RANDOM_INPUTS_H_

#include <random>
#include <string>
#include <vector>

#include "tests/oracle.h"

// Random small inputs for the tests that compare the tool with checkers
// written from the definitions. Deterministic for a given generator state.

// A schema as names: the components and the dependencies, in input order.
struct Case {
  std::vector<Names> components;
  std::vector<Fd> dependencies;
};

// Up to four components and seven dependency lines over at most six names,
// the empty name and names with blanks among them; names may repeat within a
// list, and a dependency line may repeat an earlier one. Now and then,
// instead, a case of two hub attributes that each lie in more than 64
// components.
Case randomCase(std::mt19937& rng);

// Many lost dependencies whose Zs are nearly one large set: a hub K that
// one to three components, holding K and parts of a pool of 14 to 37
// attributes, derive whole; names p_i, each alone in a component or beside
// an attribute c_i that it derives; and lost dependencies K, p_i -> p_j, now
// and then with a second p on the left, with a second hub L in place of K,
// whose component holds a run of the pool, with a right side q that no
// component holds, or p_i -> p_j alone, whose Z is small. The dependency
// lines come in random order.
Case sharedZCase(std::mt19937& rng);

// The text of an attribute list that reads back as names. A trailing empty
// name needs one more comma, because a comma at the very end adds nothing.
std::string listText(const Names& names);

// The input file of a case: its components, an empty line, its dependency
// lines, every line ending with LF.
std::string inputText(const Case& c);

// Raw input files, drawn byte by byte as a user might write them.
class Draw {
 public:
  explicit Draw(unsigned seed) : rng(seed) {}

  // A number from 0 to n - 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // An attribute list over a few names, blanks, case and empty items
  // included.
  std::string list();

  // LF, or now and then CR LF.
  std::string lineEnd();

  // An input file: a block of components, an empty line, dependency lines
  // with empty lines between them, and now and then a stray arrow, a line
  // without one, a repeat, a missing last line end or a 0x1A.
  std::string input();

 private:
  std::mt19937 rng;
};

#endif  // FDPRESERVE_TESTS_RANDOM_INPUTS_H_
