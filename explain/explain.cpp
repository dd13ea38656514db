#include "explain/explain.h"

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/explanation.h"
#include "analysis/preservation_test.h"
#include "analysis/repair.h"
#include "explain/json_output.h"
#include "explain/repair_output.h"
#include "explain/text_output.h"
#include "io/input.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

int explain(std::istream& source, std::ostream& out,
            const ExplainOptions& options,
            const PreservationOptions& preservation) {
  // The repaired file keeps the input's bytes, so the repair reads them
  // whole first.
  std::string bytes;
  std::istringstream kept;
  if (options.repair) {
    bytes.assign(std::istreambuf_iterator<char>(source), {});
    kept.str(bytes);
  }
  const QuietInput read(options.repair ? kept : source);
  const Decomposition& decomposition = read.decomposition;
  const Set<Dependency>& dependencies = read.dependencies;
  const std::vector<int>& lines = read.lines;
  if (options.repair) {
    PreservationTest test(decomposition, dependencies, preservation);
    JoinAndRepair repair(test, lostDependencies(test));
    repair.writeRepairedInput(bytes, out);
    return repair.originalPreserving() ? 0 : 1;
  }
  // The join and the repair go on from the explanation's test once every
  // dependency is explained, and know from it which are lost.
  Explanation explanation(decomposition, dependencies, preservation);
  auto joinAndRepair = [&](std::ostream& more, bool json) {
    JoinAndRepair repair(explanation.preservationTest(), explanation.lost());
    if (json) {
      repair.writeJson(explanation, lines, more);
    } else {
      repair.writeText(lines, more);
    }
  };
  bool preserving;
  if (options.json) {
    preserving =
        writeJson(explanation, lines, options.all, out,
                  [&](std::ostream& more) { joinAndRepair(more, true); });
  } else {
    preserving = writeText(explanation, lines, options.all, out);
    joinAndRepair(out, false);
  }
  return preserving ? 0 : 1;
}
