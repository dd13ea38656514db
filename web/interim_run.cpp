/*
 * Echoes the decomposition and the dependencies to the report while reading them, then appends the
 * verdict line. Both reads consume the same stream, so their order must match the input's.
 */
#include "web/interim_run.h"

#include <string>

#include "analysis/preserve.h"
#include "io/input.h"
#include "io/line.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

bool run(std::istream& input, std::ostream& report, std::ostream&) {
  // Each hex escape ends after two digits only because the letter after it is not a hex digit.
  const std::string preserving = "f\xFCgg\xF5s\xE9g\xF5rz\xF5";
  Decomposition decomposition(input, report);
  writeLine(report, "");
  Set<Dependency> dependencies;
  readDependencies(input, report, dependencies);
  const bool verdict = preserve(decomposition, dependencies);
  writeLine(report, verdict ? preserving : "nem " + preserving);
  writeLine(report, " ");
  return verdict;
}
