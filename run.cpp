#include "run.h"

#include <string>

#include "analysis/preserve.h"
#include "io/input.h"
#include "io/line.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

namespace {

// The verdicts, as ISO-8859-2 bytes: "függőségőrző" (dependency-preserving)
// and "nem függőségőrző" (not dependency-preserving).
const char kPreserving[] = "f\xFCgg\xF5s\xE9g\xF5rz\xF5";
const char kNotPreserving[] = "nem f\xFCgg\xF5s\xE9g\xF5rz\xF5";

}  // namespace

bool run(std::istream& input, std::ostream& report, std::ostream& out,
         const PreservationOptions& options) {
  Decomposition decomposition(input, report);
  writeLine(report, "");
  Set<Dependency> dependencies;
  readDependencies(input, report, dependencies);
  if (input.bad() || !report) return false;

  bool verdict = preserve(decomposition, dependencies, out, options);
  writeLine(report, verdict ? kPreserving : kNotPreserving);
  writeLine(report, " ");
  return verdict;
}
