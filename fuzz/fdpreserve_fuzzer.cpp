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

#include "fuzz/explain_check.h"
#include "model/dependency.h"
#include "run.h"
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
