/*
 * Decides dependency preservation by plain iteration and records a whole run. run parses the bytes
 * and calls preserve, which takes a closure from enclosing for each component in each pass.
 * Meanwhile run redirects std::cout, which preserve writes to.
 */
#include "tests/reference.h"

#include <iostream>
#include <sstream>
#include <vector>

#include "io/line.h"

namespace reference {

Set<std::string> enclosing(const Set<Dependency>& f, Set<std::string> x) {
  std::vector<Set<std::string>> approximations{x};
  Set<Dependency> workingList = f;
  int k = 0;
  do {
    approximations.push_back(approximations[k]);
    int i = 0;
    while (i < workingList.getSize()) {
      // Tested against round k, not k + 1: from {A}, A->B and B->C take a round each, and a third
      // finds nothing new.
      if (workingList[i].getFirst() <= approximations[k]) {
        approximations[k + 1] =
            approximations[k + 1] + workingList[i].getSecond();
        workingList.pop(Dependency(workingList[i]));
      } else {
        ++i;
      }
    }
    ++k;
  } while (!(approximations[k] == approximations[k - 1]));
  return approximations[k];
}

bool preserve(const Decomposition& d, const Set<Dependency>& f) {
  for (int n = 0; n < f.getSize(); ++n) {
    Set<std::string> z = f[n].getFirst();
    Set<std::string> p;
    do {
      p = z;
      for (int j = 0; j < d.getSize(); ++j) {
        Set<std::string> t = enclosing(f, z % d[j]);
        // With components AB and BC and F = A->B, B->C, C->A, z grows from {C} to {B,C}, then in
        // the second pass to {A,B,C}, so C->A holds though no component has both.
        z = z + (t % d[j]);
      }
    } while (!(z == p));
    if (!(f[n].getSecond() <= z)) return false;
  }
  std::cout << "ejj";
  return true;
}

Outcome run(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream report;
  std::ostringstream out;
  std::streambuf* standardOutput = std::cout.rdbuf(out.rdbuf());

  Decomposition decomposition(in, report);
  writeLine(report, "");
  Set<Dependency> dependencies;
  std::string line;
  while (readLine(in, line)) {
    if (line.empty()) continue;
    writeLine(report, line);
    dependencies.push(Dependency(line));
  }
  bool verdict = preserve(decomposition, dependencies);
  writeLine(report, verdict ? "f\xFCgg\xF5s\xE9g\xF5rz\xF5"
                            : "nem f\xFCgg\xF5s\xE9g\xF5rz\xF5");
  writeLine(report, " ");

  // Must come before out is destroyed, since cout still points to its buffer.
  std::cout.rdbuf(standardOutput);
  return {report.str(), out.str()};
}

}  // namespace reference
