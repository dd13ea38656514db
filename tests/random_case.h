#ifndef FDPRESERVE_TESTS_RANDOM_CASE_H_
#define FDPRESERVE_TESTS_RANDOM_CASE_H_

#include <random>
#include <string>
#include <vector>

#include "tests/oracle.h"

// A small random schema: components and dependencies over a few names,
// among them the empty name and names with blanks.
struct Case {
  std::vector<Names> components;
  std::vector<Fd> dependencies;
};

// Draws a case of at most 4 components and 7 dependency lines over at most
// 6 names, a dependency line perhaps repeating an earlier one; or, one time
// in 16, a case of two hub attributes that each lie in more than 64 small
// components.
Case randomCase(std::mt19937& rng);

// The case as an input file of the tool: the component lines, the empty
// line, the dependency lines, each ended by LF.
std::string inputText(const Case& c);

#endif  // FDPRESERVE_TESTS_RANDOM_CASE_H_
