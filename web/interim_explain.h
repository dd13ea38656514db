#ifndef FDPRESERVE_WEB_INTERIM_EXPLAIN_H_
#define FDPRESERVE_WEB_INTERIM_EXPLAIN_H_

#include <istream>
#include <ostream>

// Stands in for the explain command's JSON until the page links it: the
// same document shape, with every step the test took (not pruned) and a
// counterexample made of the two rows that agree on exactly Z.
struct ExplainOptions {
  bool json = false;
  bool all = false;
  bool repair = false;
};

// Reads input with fdpreserve's rules and writes the JSON explanation to
// out. Returns 0 when the decomposition preserves the dependencies, else 1.
int explain(std::istream& input, std::ostream& out,
            const ExplainOptions& options);

#endif  // FDPRESERVE_WEB_INTERIM_EXPLAIN_H_
