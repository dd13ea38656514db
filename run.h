#ifndef FDPRESERVE_RUN_H_
#define FDPRESERVE_RUN_H_

#include <istream>
#include <ostream>

#include "analysis/preservation_options.h"

// The whole run of fdpreserve on streams: reads the decomposition and the
// dependencies from input, echoes them to report, tests, writes "ejj" to out
// when preserving, writes the verdict line and the blank line. Returns the
// verdict. When input has failed with a read error (badbit) or report has
// failed once the input is read, stops before the test and returns false;
// the caller tells these cases apart by the streams' states. options sets
// when the preservation test takes its shortcuts.
bool run(std::istream& input, std::ostream& report, std::ostream& out,
         const PreservationOptions& options = {});

#endif  // FDPRESERVE_RUN_H_
