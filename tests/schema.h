#ifndef FDPRESERVE_TESTS_SCHEMA_H_
#define FDPRESERVE_TESTS_SCHEMA_H_

#include <sstream>
#include <string>
#include <vector>

#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/input.h"
#include "model/set.h"

// A decomposition and its dependencies for a test, read from the component
// lines and one string per dependency line as the tool reads them.
struct Schema {
  Schema(const std::string& components, const std::vector<std::string>& fds)
      : in(components), d(in, echo) {
    for (const std::string& line : fds) f.push(Dependency(line));
    input = inputOf(d, f);
  }
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

  std::istringstream in;
  std::ostringstream echo;
  Decomposition d;
  Set<Dependency> f;
  Input input;  // d and f, as the analyses take them
};

#endif  // FDPRESERVE_TESTS_SCHEMA_H_
