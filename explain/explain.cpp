#include "explain/explain.h"

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/explanation.h"
#include "analysis/projected_closure.h"
#include "analysis/repair.h"
#include "analysis/warnings.h"
#include "explain/json_output.h"
#include "explain/repair_output.h"
#include "explain/text_output.h"
#include "explain/warning_text.h"
#include "io/reader.h"
#include "model/input.h"

int explain(std::istream& source, std::ostream& out,
            const ExplainOptions& options,
            const PreservationOptions& preservation) {
  if (options.repair) {
    // The repaired file keeps the input's bytes, so the repair reads them
    // whole first.
    const std::string bytes(std::istreambuf_iterator<char>(source), {});
    std::istringstream kept(bytes);
    const Input read = readInput(kept);
    if (options.warnings) {
      writeWarnings(warningsOf(read), read.names(), options.warningPrefix,
                    *options.warnings);
    }
    OwnedClosure closure(read, preservation);
    const std::vector<int> lost = lostDependencies(*closure.closure);
    JoinAndRepair repair(read, std::move(closure), lost);
    repair.writeRepairedInput(bytes, out);
    return 0;
  }
  const Input read = readInput(source);
  const InputWarnings warnings = warningsOf(read);
  if (options.warnings) {
    writeWarnings(warnings, read.names(), options.warningPrefix,
                  *options.warnings);
  }
  // Every dependency is explained as it is written; the join and the
  // repair go on from the explanation's test once all are, and know from it
  // which are lost.
  Explanation explanation(read, preservation);
  if (options.json) {
    writeJson(explanation, options.all, out);
  } else {
    writeText(explanation, options.all, out);
  }
  // A reader that has gone is given nothing more, and nothing more is
  // worked out for it.
  if (!out) return 2;
  JoinAndRepair repair(read, explanation.release(), explanation.lost());
  if (options.json) {
    repair.writeJson(explanation, out);
    writeJsonWarnings(warnings, read.names(), out);
    writeJsonEnd(explanation, out);
  } else {
    repair.writeText(out);
  }
  return explanation.verdict() ? 0 : 1;
}
