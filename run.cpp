/*
 * Connects reading, the preservation test and the output, so that each line is echoed while
 * parsing and nothing is decided on a failed stream.
 */
#include "run.h"

#include <string_view>

#include "analysis/preserve.h"
#include "io/line.h"
#include "io/reader.h"
#include "model/input.h"

namespace {

// The verdicts, as ISO-8859-2 bytes: "függőségőrző" (dependency-preserving)
// and "nem függőségőrző" (not dependency-preserving).
const char kPreserving[] = "f\xFCgg\xF5s\xE9g\xF5rz\xF5";
const char kNotPreserving[] = "nem f\xFCgg\xF5s\xE9g\xF5rz\xF5";

}  // namespace

std::string_view verdictLine(bool preserving) {
  // The view stays valid after return because both arrays have static storage.
  return preserving ? kPreserving : kNotPreserving;
}

bool run(std::istream& input, std::ostream& report, std::ostream& out,
         const PreservationOptions& options) {
  const Input read =
      readInput(input, [&](std::string_view line) { writeLine(report, line); });
  // Only badbit counts for input, since reaching the end may set eofbit and failbit; an earlier
  // failed echo still shows in report's state.
  if (input.bad() || !report) return false;

  const bool verdict = preserves(read, options);
  if (verdict) out << "ejj" << std::flush;
  writeLine(report, verdictLine(verdict));
  writeLine(report, " ");
  return verdict;
}
