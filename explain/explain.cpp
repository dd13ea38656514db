#include "explain/explain.h"

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/explanation.h"
#include "analysis/preservation_test.h"
#include "explain/json_output.h"
#include "explain/repair_output.h"
#include "explain/text_output.h"
#include "io/input.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

int explain(std::istream& source, std::ostream& out,
            const ExplainOptions& options) {
  // The repaired file keeps the input's bytes, so the repair reads them
  // whole first.
  std::string bytes;
  std::istringstream kept;
  if (options.repair) {
    bytes.assign(std::istreambuf_iterator<char>(source), {});
    kept.str(bytes);
  }
  std::istream& input = options.repair ? kept : source;
  // The readers echo what they read, as fdpreserve's report does; here the
  // echo goes nowhere.
  std::ostream nowhere(nullptr);
  Decomposition decomposition(input, nowhere);
  Set<Dependency> dependencies;
  std::vector<int> lines;
  // The components stand on the first lines, the empty line after them.
  readDependencies(input, nowhere, dependencies, decomposition.getSize() + 2,
                   &lines);
  if (options.repair) {
    PreservationTest test(decomposition, dependencies);
    std::vector<int> lost;
    for (int i = 0; i < dependencies.getSize(); ++i) {
      if (!test.holds(i)) lost.push_back(i);
    }
    JoinAndRepair repair(test, lost);
    repair.writeRepairedInput(bytes, out);
    return repair.originalPreserving() ? 0 : 1;
  }
  // The join and the repair go on from the explanation's test once every
  // dependency is explained, and know from it which are lost.
  Explanation explanation(decomposition, dependencies);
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
