#ifndef FDPRESERVE_WEB_INTERIM_RUN_H_
#define FDPRESERVE_WEB_INTERIM_RUN_H_

#include <istream>
#include <ostream>

// Stands in for the shared run() of the tool until the page links it: reads
// the decomposition and the dependencies from input, echoes them to report,
// tests them and writes the verdict line and the blank line. "ejj" goes to
// standard output, as preserve() writes it. Returns the verdict.
bool run(std::istream& input, std::ostream& report, std::ostream& out);

#endif  // FDPRESERVE_WEB_INTERIM_RUN_H_
