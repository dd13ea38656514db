/*
 * Tests every dependency of the input against the decomposition and writes the outcome as one JSON
 * object on a single line. The dependency entries are built in a side buffer first, because the
 * verdict, which comes earlier in the output, is known only after the last test. One trace object
 * is reused for all tests, so each entry must be written before the next test runs. The options
 * have no effect here.
 */
#include "web/interim_explain.h"

#include <sstream>
#include <string>
#include <vector>

#include "analysis/preservation_test.h"
#include "io/input.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

namespace {

void writeName(std::ostream& out, const std::string& name) {
  out << '"';
  // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and fall
  // into the control character branch.
  for (unsigned char c : name) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20) {
      const char* hex = "0123456789abcdef";
      out << "\\u00" << hex[c >> 4] << hex[c & 15];
    } else if (c >= 0x80) {
      // Shown as Latin-2 would need a table; the interim shows U+FFFD.
      out << "\xEF\xBF\xBD";
    } else {
      out << c;
    }
  }
  out << '"';
}

template <typename Ids>
void writeIds(std::ostream& out, const AttributeIds& ids, const Ids& list) {
  out << '[';
  bool first = true;
  for (int a : list) {
    if (!first) out << ',';
    first = false;
    writeName(out, ids.name(a));
  }
  out << ']';
}

}  // namespace

int explain(std::istream& input, std::ostream& out, const ExplainOptions&) {
  std::ostringstream echo;
  Decomposition d(input, echo);
  Set<Dependency> f;
  std::vector<int> lines;
  readDependencies(input, echo, f, d.getSize() + 2, &lines);
  PreservationTest test(d, f);
  const AttributeIds& ids = test.attributeIds();
  const int n = ids.size();

  std::ostringstream deps;
  int hold = 0;
  // Stays -1 while nothing is lost, and so also decides the verdict and the return value.
  int firstLost = -1;
  PreservationTrace trace;
  for (int i = 0; i < f.getSize(); ++i) {
    const bool holds = test.holds(i, trace);
    if (i > 0) deps << ',';
    deps << "{\"line\":" << lines[i] << ",\"left\":";
    writeIds(deps, ids, test.dependencies().left(i));
    deps << ",\"right\":";
    writeIds(deps, ids, test.dependencies().right(i));
    deps << ",\"holds\":" << (holds ? "true" : "false");
    if (holds) {
      ++hold;
      // A negative index means no single component settled the dependency, so the steps are listed
      // instead.
      if (trace.inside() >= 0) {
        deps << ",\"inside\":" << trace.inside() + 1;
      } else {
        deps << ",\"steps\":[";
        for (int s = 0; s < trace.stepCount(); ++s) {
          if (s > 0) deps << ',';
          deps << "{\"component\":" << trace.component(s) + 1 << ",\"from\":";
          writeIds(deps, ids, trace.from(s));
          deps << ",\"gains\":";
          writeIds(deps, ids, trace.gains(s));
          deps << '}';
        }
        deps << ']';
      }
    } else {
      if (firstLost < 0) firstLost = lines[i];
      std::vector<bool> inZ(n, false);
      for (int a : trace.reached()) inZ[a] = true;
      std::vector<int> missing;
      for (int a : test.dependencies().right(i)) {
        if (!inZ[a]) missing.push_back(a);
      }
      deps << ",\"reached\":";
      writeIds(deps, ids, trace.reached());
      deps << ",\"missing\":";
      writeIds(deps, ids, missing);
      std::string second(n, '0');
      // The rows agree exactly on the reached attributes: with n = 4 and 0 and 2 reached, they are
      // 0000 and 0101.
      for (int a = 0; a < n; ++a) second[a] = inZ[a] ? '0' : '1';
      deps << ",\"counterexample\":{\"rows\":[\"" << std::string(n, '0')
           << "\",\"" << second << "\"]}";
    }
    deps << '}';
  }

  out << "{\"format\":1,\"verdict\":\""
      << (firstLost < 0 ? "preserving" : "not preserving")
      << "\",\"attributes\":[";
  for (int a = 0; a < n; ++a) {
    if (a > 0) out << ',';
    writeName(out, ids.name(a));
  }
  out << "],\"components\":[";
  for (int j = 0; j < test.componentCount(); ++j) {
    if (j > 0) out << ',';
    out << "{\"line\":" << j + 1 << ",\"attributes\":";
    writeIds(out, ids, test.attributesOf(j));
    out << '}';
  }
  out << "],\"dependencies\":[" << deps.str() << "],\"counts\":{"
      << "\"dependencies\":" << f.getSize() << ",\"hold\":" << hold
      << ",\"lost\":" << f.getSize() - hold << "},\"first_lost_line\":";
  if (firstLost < 0) {
    out << "null";
  } else {
    out << firstLost;
  }
  out << "}\n";
  return firstLost < 0 ? 0 : 1;
}
