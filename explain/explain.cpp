#include "explain/explain.h"

#include <vector>

#include "analysis/explanation.h"
#include "explain/json_output.h"
#include "explain/text_output.h"
#include "io/input.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

int explain(std::istream& input, std::ostream& out,
            const ExplainOptions& options) {
  // The readers echo what they read, as fdpreserve's report does; here the
  // echo goes nowhere.
  std::ostream nowhere(nullptr);
  Decomposition decomposition(input, nowhere);
  Set<Dependency> dependencies;
  std::vector<int> lines;
  // The components stand on the first lines, the empty line after them.
  readDependencies(input, nowhere, dependencies, decomposition.getSize() + 2,
                   &lines);
  Explanation explanation(decomposition, dependencies);
  const bool preserving = options.json
                              ? writeJson(explanation, lines, options.all, out)
                              : writeText(explanation, lines, options.all, out);
  return preserving ? 0 : 1;
}
