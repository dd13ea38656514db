// The core as the web page calls it, through embind: every function takes
// bytes (a Uint8Array; a string is taken as its UTF-8), so that CR LF, 0x1A
// and names that are not UTF-8 are read exactly as the command-line tools
// read them. What the page shows as the tools show it comes from here too:
// the verdict, the shown form of a name and the counterexample's limits.
//
// Running out of memory is thrown to JavaScript as an Error whose code is
// "memory", never returned as an output cut short.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <new>
#include <sstream>
#include <string>

#include "explain/explain.h"
#include "explain/limits.h"
#include "explain/names.h"
#include "explain/proposal_output.h"
#include "run.h"

namespace {

// A new JavaScript Uint8Array holding a copy of bytes.
emscripten::val toBytes(const std::string& bytes) {
  return emscripten::val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

// A string stream that cannot grow catches the std::bad_alloc itself,
// fails with badbit and drops the rest of the output, which would come back
// cut short as if whole. Told to throw on badbit, it throws
// std::ios_base::failure at the first output it drops instead.
void throwing(std::ios& stream) { stream.exceptions(std::ios::badbit); }

// A stream that has failed all the same has lost output: a string stream
// fails only when it cannot grow.
void complete(const std::ostream& out) {
  if (out.bad()) throw std::bad_alloc();
}

// What call returns; or, when it runs out of memory, a JavaScript Error
// with the code "memory", thrown once everything call made is freed (the
// copy of the argument that embind made stays behind, as the throw passes
// its frame by; the page replaces a worker that ran out of memory). The
// only streams that can fail are the string streams, and they fail only
// when they cannot grow (an input stream's failure inside a read is thrown
// as what failed in it).
template <typename Call>
emscripten::val guarded(const Call& call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
  } catch (const std::ios_base::failure&) {
  }
  emscripten::val error =
      emscripten::val::global("Error").new_(emscripten::val("out of memory"));
  error.set("code", emscripten::val("memory"));
  error.throw_();
}

// The whole run of fdpreserve on the input, with its streams made to throw
// where they fail: the report's bytes and the verdict run returns.
struct Ran {
  std::string report;
  bool preserving;
};
Ran runOn(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream report;
  std::ostringstream out;
  throwing(report);
  throwing(out);
  const bool preserving = run(in, report, out);
  complete(report);
  return {report.str(), preserving};
}

// The report that fdpreserve writes for the input, byte for byte.
emscripten::val report(const std::string& input) {
  return guarded([&] { return toBytes(runOn(input).report); });
}

// The whole run of fdpreserve on the input: {report, the report's bytes;
// preserving, the verdict run returns; verdict, the report's verdict line
// in UTF-8}.
emscripten::val runAll(const std::string& input) {
  return guarded([&] {
    const Ran ran = runOn(input);
    emscripten::val result = emscripten::val::object();
    result.set("report", toBytes(ran.report));
    result.set("preserving", ran.preserving);
    result.set("verdict", toUtf8(std::string(verdictLine(ran.preserving))));
    return result;
  });
}

// The name, given as its bytes, as the text output shows it (UTF-8).
emscripten::val shown(const std::string& name) {
  return guarded([&] { return emscripten::val(shownName(name)); });
}

// What fdpreserve-explain writes for the input with the given options.
emscripten::val explained(const std::string& input,
                          const ExplainOptions& options) {
  return guarded([&] {
    std::istringstream in(input);
    std::ostringstream out;
    throwing(out);
    explain(in, out, options);
    complete(out);
    return toBytes(out.str());
  });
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

// The SQL script that explain writes with --sql, naming the input as name.
emscripten::val sqlScript(const std::string& input, const std::string& name) {
  ExplainOptions options;
  options.sql = true;
  options.source = name;
  return explained(input, options);
}

// The input file of a proposal that explain writes with --propose: kind is
// "3nf" or "bcnf".
emscripten::val proposedInput(const std::string& input,
                              const std::string& kind) {
  return guarded([&] {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream notes;
    throwing(out);
    propose(in, out,
            kind == "3nf" ? ProposalKind::thirdNormalForm : ProposalKind::bcnf,
            Budget::kDefault, notes);
    complete(out);
    return toBytes(out.str());
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(fdpreserve) {
  emscripten::function("report", &report);
  emscripten::function("run", &runAll);
  emscripten::function("shownName", &shown);
  emscripten::function("missingTablesShown", &missingTablesShown);
  emscripten::constant("mostTables", kMostTables);
  emscripten::constant("mostColumns", kMostColumns);
  emscripten::function("explainJson", &explainJson);
  emscripten::function("repairedInput", &repairedInput);
  emscripten::function("sqlScript", &sqlScript);
  emscripten::function("proposedInput", &proposedInput);
}
