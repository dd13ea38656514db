// The core as the web page calls it, through embind: every function takes
// the input file's bytes and returns bytes (a new Uint8Array), so that CR
// LF, 0x1A and names that are not UTF-8 are read exactly as the
// command-line tools read them.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sstream>
#include <string>

#include "explain/explain.h"
#include "run.h"

namespace {

// A new JavaScript Uint8Array holding a copy of bytes.
emscripten::val toBytes(const std::string& bytes) {
  return emscripten::val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

// The report that fdpreserve writes for the input, byte for byte.
emscripten::val report(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream report;
  std::ostringstream out;
  run(in, report, out);
  return toBytes(report.str());
}

// What fdpreserve-explain writes for the input with the given options.
emscripten::val explained(const std::string& input,
                          const ExplainOptions& options) {
  std::istringstream in(input);
  std::ostringstream out;
  explain(in, out, options);
  return toBytes(out.str());
}

// The explanation of the verdict as a JSON document (UTF-8 bytes).
emscripten::val explainJson(const std::string& input) {
  ExplainOptions options;
  options.json = true;
  return explained(input, options);
}

// The repaired input that explain writes with --repair. Meaningful only
// where the explanation holds a "repair" field.
emscripten::val repairedInput(const std::string& input) {
  ExplainOptions options;
  options.repair = true;
  return explained(input, options);
}

}  // namespace

EMSCRIPTEN_BINDINGS(fdpreserve) {
  emscripten::function("report", &report);
  emscripten::function("explainJson", &explainJson);
  emscripten::function("repairedInput", &repairedInput);
}
