#include "explain/explain.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/chase.h"
#include "analysis/design.h"
#include "analysis/enforcement.h"
#include "analysis/explanation.h"
#include "analysis/projected_closure.h"
#include "analysis/proposal.h"
#include "analysis/repair.h"
#include "analysis/warnings.h"
#include "explain/design_output.h"
#include "explain/json_output.h"
#include "explain/limits.h"
#include "explain/proposal_output.h"
#include "explain/repair_output.h"
#include "explain/sql_output.h"
#include "explain/text_output.h"
#include "explain/warning_text.h"
#include "io/reader.h"
#include "model/input.h"

namespace {

// The SQL script: the verdicts, the keys of every table, and what they
// leave to check.
void writeSqlScript(const Input& read, const ExplainOptions& options,
                    const PreservationOptions& preservation,
                    std::ostream& out) {
  Explanation explanation(read, preservation);
  explanation.decide();
  const std::vector<int> lost = explanation.lost();
  OwnedClosure closure = explanation.release();
  const bool lossless = Chase(*closure.closure).lossless();
  const Design design = analyseDesign(read, options.budget);
  const Tables tables = tablesOf(read);
  std::vector<KeySet> keys;
  for (int j : tables.components) keys.push_back(design.components[j].keys);
  const std::vector<DependencyCheck> checks = checksOf(read, tables, keys);
  writeSql(read,
           SqlFacts{options.source, options.budget, lost, lossless, design,
                    tables, keys, checks, options.mostJoinedColumns},
           out);
}

}  // namespace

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
    JoinAndRepair repair(read, std::move(closure), lost, options.budget);
    repair.writeRepairedInput(bytes, out);
    return 0;
  }
  const Input read = readInput(source);
  const InputWarnings warnings = warningsOf(read);
  if (options.warnings) {
    writeWarnings(warnings, read.names(), options.warningPrefix,
                  *options.warnings);
  }
  if (options.sql) {
    writeSqlScript(read, options, preservation, out);
    return out ? 0 : 2;
  }
  // The JSON's components carry their design, so it is worked out first
  // there; the text tells it last, so only once a reader is still there.
  std::optional<Design> designed;
  if (options.json) designed = analyseDesign(read, options.budget);
  // Every dependency is explained as it is written; the join and the
  // repair go on from the explanation's test once all are, and know from it
  // which are lost.
  Explanation explanation(read, preservation, options.mostClosed);
  if (options.json) {
    long inputNames = 0;
    for (int j = 0; j < read.componentCount(); ++j) {
      inputNames += static_cast<long>(read.component(j).size());
    }
    for (int i = 0; i < read.dependencyCount(); ++i) {
      inputNames +=
          static_cast<long>(read.left(i).size() + read.right(i).size());
    }
    writeJson(explanation, options.all, options.rows, out, &*designed,
              std::min(options.mostStepNames, stepNamesFor(inputNames)));
  } else {
    writeText(explanation, options.all, out);
  }
  // A reader that has gone is given nothing more, and nothing more is
  // worked out for it.
  if (!out) return 2;
  if (!designed) designed = analyseDesign(read, options.budget);
  const Design& design = *designed;
  bool readLossless = false;
  {
    // The join's tableau and the repair's test are let go once told, before
    // the proposals chase tableaux of their own.
    JoinAndRepair repair(read, explanation.release(), explanation.lost(),
                         options.budget);
    std::vector<std::vector<int>> added;
    for (const AddedComponent& c : repair.added()) {
      added.push_back(c.attributes);
    }
    readLossless = repair.originalLossless();
    const std::vector<ComponentDesign> addedDesigns =
        designsOf(read, design, added, options.budget);
    if (options.json) {
      repair.writeJson(explanation, out, addedDesigns);
      writeDesignJson(explanation, design, out);
    } else {
      repair.writeText(out);
      writeDesignText(explanation, design, addedDesigns, out);
    }
  }
  const DesignProposals proposals = proposeDesigns(
      read, design, explanation.lost(), readLossless, options.budget);
  if (options.json) {
    writeProposalsJson(read, proposals, out);
    writeJsonWarnings(warnings, read.names(), out);
    writeJsonEnd(explanation, out);
  } else {
    writeProposalsText(read, proposals, out);
  }
  return explanation.verdict() ? 0 : 1;
}
