// A libFuzzer target over the whole run: the bytes are the input, the run
// goes in memory from a string stream to a report stream and an output
// stream, and the report and the output are checked against what any input
// must give. explain --json runs on the same bytes and must agree.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "explain/explain.h"
#include "model/dependency.h"
#include "run.h"
#include "tests/certificate.h"
#include "tests/oracle.h"
#include "tests/split_lines.h"

namespace {

const std::string kYes = "f\xFCgg\xF5s\xE9g\xF5rz\xF5\r\n \r\n";
const std::string kNo = "nem " + kYes;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fdpreserve_fuzzer: %s\n", what);
    std::abort();
  }
}

Names namesOf(const Set<std::string>& s) {
  Names out;
  for (int i = 0; i < s.getSize(); ++i) out.push_back(s[i]);
  return out;
}

// explain --json on the same bytes: one JSON document whose verdict is the
// tool's, and on inputs of a few lines a certificate that the checker
// accepts.
void checkExplain(const std::string& bytes, bool yes, std::size_t lines) {
  std::istringstream input(bytes);
  std::ostringstream out;
  ExplainOptions options;
  options.json = true;
  int status = explain(input, out, options);
  check(status == (yes ? 0 : 1), "explain's verdict is not fdpreserve's");
  nlohmann::json e = nlohmann::json::parse(out.str(), nullptr, false);
  check(!e.is_discarded(), "explain --json wrote what is not JSON");
  check(e.is_object() &&
            e.value("verdict", "") == (yes ? "preserving" : "not preserving"),
        "the verdict in explain's JSON is not fdpreserve's");
  if (lines <= 40 && certificate::namesDistinct(bytes)) {
    std::string fault = certificate::check(bytes, e);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    check(fault.empty(), "the checker rejects explain's certificate");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream input(bytes);
  std::ostringstream reportStream;
  std::ostringstream captured;
  const bool verdict = run(input, reportStream, captured);

  // The report is the echo of the block, an empty line, the non-empty
  // dependency lines and the verdict, every line ending with CR LF.
  std::vector<std::string> lines = splitLines(bytes);
  std::string echo;
  std::vector<Names> components;
  std::vector<Fd> dependencies;
  std::size_t i = 0;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    echo += lines[i] + "\r\n";
    components.push_back(namesOf(Dependency::convert(lines[i])));
  }
  echo += "\r\n";
  for (++i; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    echo += lines[i] + "\r\n";
    Dependency d(lines[i]);
    dependencies.push_back({namesOf(d.getFirst()), namesOf(d.getSecond())});
  }
  const std::string report = reportStream.str();
  bool yes = report == echo + kYes;
  check(yes || report == echo + kNo, "the report is not echo plus verdict");
  check(yes == verdict, "the returned verdict is not the report's");
  check(captured.str() == (yes ? "ejj" : ""), "ejj does not match verdict");

  // Small enough cases are decided once more from the definition.
  const std::size_t kMostWork = 200000;
  std::size_t work = dependencies.size();
  for (const Names& c : components) {
    if (c.size() > 12) work = kMostWork + 1;
    if (work <= kMostWork) work <<= c.size();
  }
  if (work <= kMostWork) {
    std::optional<bool> expected =
        preservesByDefinition(components, dependencies);
    check(!expected || *expected == yes,
          "the verdict contradicts the definition");
  }
  checkExplain(bytes, yes, lines.size());
  return 0;
}
