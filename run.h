#ifndef FDPRESERVE_RUN_H_
#define FDPRESERVE_RUN_H_

#include <istream>
#include <ostream>
#include <string_view>

#include "analysis/preservation_options.h"

// The whole run of fdpreserve on streams: reads the decomposition and the
// dependencies from input, echoes them to report as they are read, decides,
// writes "ejj" to out when preserving, then the verdict line and the blank
// line. Returns the verdict. When input has failed with a read error
// (badbit) or report has failed once the input is read, stops before the
// test and returns false; the caller tells these cases apart by the
// streams' states.
// options sets when the preservation test takes its shortcuts.
bool run(std::istream& input, std::ostream& report, std::ostream& out,
         const PreservationOptions& options = {});

// The report's verdict line, without its line end, as ISO-8859-2 bytes.
std::string_view verdictLine(bool preserving);

#endif  // FDPRESERVE_RUN_H_
