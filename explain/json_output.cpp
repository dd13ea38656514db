#include "explain/json_output.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "analysis/marks.h"
#include "explain/design_output.h"
#include "explain/limits.h"
#include "explain/names.h"
#include "io/chunked_writer.h"

namespace {

// Writes lists of attribute names, each name converted once.
class NameLists {
 public:
  NameLists(const Explanation& e, ChunkedWriter& out) : out(out) {
    names.resize(e.universe().size());
    for (int a : e.universe()) names[a] = jsonName(e.name(a));
  }

  // A JSON array of the names of attributes.
  void write(std::span<const int> attributes) {
    out << '[';
    const char* separator = "";
    for (int a : attributes) {
      out << separator << names[a];
      separator = ", ";
    }
    out << ']';
  }

 private:
  ChunkedWriter& out;
  std::vector<std::string> names;  // by attribute id
};

// Writes the Zs of the lost dependencies, each whole or as what it adds to
// and lacks of a base: the Z of the latest lost dependency written whole
// with at least kLeastBaseNames names. Many lost dependencies of a large
// input reach nearly the same Z, and a base that tells it once saves
// writing it again for each. Each Z costs O(|Z| + |base|).
class ReachedWriter {
 public:
  ReachedWriter(const Explanation& e, NameLists& json, ChunkedWriter& out)
      : json(json),
        out(out),
        inBase(static_cast<int>(e.universe().size())),
        inZ(static_cast<int>(e.universe().size())) {}

  // Writes z, in universe order, as the members of the lost dependency of
  // line: "reached", or "reached_from_line", "reached_plus" and
  // "reached_minus" when plus and minus hold fewer than half as many names
  // as z. With whole, z is written whole and becomes no base.
  void write(std::span<const int> z, std::size_t line, bool whole) {
    if (!whole && baseLine != 0) {
      plus.clear();
      for (int a : z) {
        if (!inBase.has(a)) plus.push_back(a);
      }
      const std::size_t lacking = base.size() - (z.size() - plus.size());
      if (2 * (plus.size() + lacking) < z.size()) {
        inZ.clear();
        for (int a : z) inZ.set(a);
        minus.clear();
        for (int a : base) {
          if (!inZ.has(a)) minus.push_back(a);
        }
        out << "\"reached_from_line\": " << baseLine << ", \"reached_plus\": ";
        json.write(plus);
        out << ", \"reached_minus\": ";
        json.write(minus);
        return;
      }
    }
    out << "\"reached\": ";
    json.write(z);
    if (whole || z.size() < static_cast<std::size_t>(kLeastBaseNames)) return;
    baseLine = line;
    base.assign(z.begin(), z.end());
    inBase.clear();
    for (int a : base) inBase.set(a);
  }

 private:
  NameLists& json;
  ChunkedWriter& out;
  std::size_t baseLine = 0;  // none yet
  std::vector<int> base;     // its Z, in universe order
  Marks inBase;
  Marks inZ;
  std::vector<int> plus;   // what the Z written adds to the base
  std::vector<int> minus;  // what it lacks of it
};

}  // namespace

void writeJson(Explanation& e, bool all, bool rows, std::ostream& stream,
               const Design* design, long mostStepNames) {
  ChunkedWriter out(stream);
  NameLists json(e, out);
  ReachedWriter reached(e, json, out);
  out << "{\n\"format\": 5,\n\"attributes\": ";
  json.write(e.universe());
  out << ",\n\"components\": [";
  for (int j = 0; j < e.componentCount(); ++j) {
    out << (j == 0 ? "\n" : ",\n") << "{\"line\": " << j + 1
        << ", \"attributes\": ";
    json.write(e.attributesOf(j));
    if (design) writeComponentDesignJson(e, design->components[j], out);
    out << '}';
  }
  out << "\n],\n\"dependencies\": [";

  std::string row;
  std::size_t firstLost = 0;  // none
  long stepNames = 0;         // in the derivations written so far
  int omitted = 0;            // derivations left out past kMostStepNames
  std::vector<char> inLeft(e.universe().size(), 0);
  for (int i = 0; i < e.dependencyCount(); ++i) {
    out << (i == 0 ? "\n" : ",\n") << "{\"line\": " << e.line(i)
        << ", \"left\": ";
    json.write(e.left(i));
    out << ", \"right\": ";
    json.write(e.right(i));
    if (stepNames > mostStepNames && !all) {
      // Past the derivations' allowance, what the rest is is decided
      // without derivations, and one that holds through components is
      // written without its own.
      e.decide();
      for (int a : e.left(i)) inLeft[a] = 1;
      const bool trivial = std::all_of(e.right(i).begin(), e.right(i).end(),
                                       [&](int b) { return inLeft[b] != 0; });
      for (int a : e.left(i)) inLeft[a] = 0;
      if (!e.isLost(i) && !trivial && e.insideComponent(i) == -1) {
        out << ", \"holds\": true, \"steps_omitted\": true}";
        ++omitted;
        continue;
      }
    }
    const DependencyExplanation& d = e.explain(i, all);
    out << ", \"holds\": " << (d.holds ? "true" : "false");
    if (d.holds && d.inside != -1) {
      out << ", \"inside\": " << d.inside + 1;
    } else if (d.holds) {
      out << ", \"steps\": [";
      const char* separator = "";
      for (const ExplainedStep& step : d.steps) {
        out << separator << "{\"component\": " << step.component + 1
            << ", \"from\": ";
        json.write(step.from);
        out << ", \"gains\": ";
        json.write(step.gains);
        out << '}';
        separator = ", ";
        stepNames += static_cast<long>(step.from.size() + step.gains.size());
      }
      out << ']';
    } else {
      if (firstLost == 0) firstLost = e.line(i);
      if (d.allButMissing) {
        out << ", \"reached_all_but_missing\": true";
      } else {
        out << ", ";
        reached.write(d.reached, e.line(i), all);
      }
      out << ", \"missing\": ";
      json.write(d.missing);
      if (d.allButMissing) {
        out << ", \"needs\": ";
        json.write(d.needs);
      }
      if (!rows) {
        out << '}';
        continue;
      }
      row.assign(e.universe().size(), '0');
      out << ", \"counterexample\": {\"rows\": [\"" << row << "\", \"";
      for (std::size_t p = 0; p < row.size(); ++p) {
        row[p] = e.agrees(e.universe()[p]) ? '0' : '1';
      }
      out << row << "\"]}";
    }
    out << '}';
    if (out.failed()) return;
  }
  const int lost = e.lostCount();
  out << "\n],\n\"counts\": {\"dependencies\": " << e.dependencyCount()
      << ", \"hold\": " << e.dependencyCount() - lost << ", \"lost\": " << lost
      << "},\n\"steps_omitted\": " << omitted << ",\n\"first_lost_line\": ";
  if (firstLost == 0) {
    out << "null";
  } else {
    out << firstLost;
  }
}

void writeJsonEnd(const Explanation& e, std::ostream& out) {
  out << ",\n\"verdict\": \"" << (e.verdict() ? "preserving" : "not preserving")
      << "\"\n}\n";
}
