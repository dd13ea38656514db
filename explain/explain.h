#ifndef FDPRESERVE_EXPLAIN_EXPLAIN_H_
#define FDPRESERVE_EXPLAIN_EXPLAIN_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "analysis/budget.h"
#include "analysis/explanation.h"
#include "analysis/preservation_options.h"
#include "explain/limits.h"

struct ExplainOptions {
  bool json = false;    // --json: one JSON document instead of text
  bool all = false;     // --all: every step of every dependency
  bool rows = false;    // --rows: the counterexamples' rows in the JSON
  bool repair = false;  // --repair: the repaired input file instead
  bool sql = false;     // --sql: the SQL script of the tables instead
  // The input's path as given, or "-" for standard input, which the SQL
  // script names.
  std::string source = "-";
  // --budget: the units each inherently large question may spend.
  std::uint64_t budget = Budget::kDefault;
  // How many attributes the closed Zs of the lost dependencies may hold in
  // all before the explanation tells those lost for an attribute that no
  // component can gain without a closure (see Explanation).
  std::uint64_t mostClosed = Explanation::kMostClosed;
  // How many names the derivations of the JSON document may give in all
  // before those of the dependencies after are left out (see writeJson), at
  // most: the input's size may allow fewer (see stepNamesFor).
  long mostStepNames = kMostStepNames;
  // How many columns the SQL script's views of the join of every table
  // may name in their joins in all before the rest read one shared view of
  // it (see writeSql).
  long mostJoinedColumns = kMostJoinedColumns;
  // Where the warnings on the input go, one a line, each line beginning
  // with warningPrefix; none are written when null.
  std::ostream* warnings = nullptr;
  std::string warningPrefix;
};

// Reads input with fdpreserve's rules, analyses every dependency and
// writes the explanation (text or JSON) to out, with the lossless-join test
// and the repair; or, with repair, the repaired input file; or, with sql,
// the SQL script of the tables, their keys and the checks of the
// dependencies that the keys do not enforce. The whole input
// is read before anything is written, so that an input that throws on a
// failed read leaves out untouched. Returns 0 when the decomposition
// preserves the dependencies, 1 when it does not; with repair or sql, 0
// once the file is written, whatever the verdict. Once a write to out fails
// it stops there and returns 2. preservation sets when the preservation
// test takes its shortcuts.
int explain(std::istream& input, std::ostream& out,
            const ExplainOptions& options,
            const PreservationOptions& preservation = {});

#endif  // FDPRESERVE_EXPLAIN_EXPLAIN_H_
