#include "explain/text_output.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

#include "explain/limits.h"
#include "explain/names.h"
#include "explain/prose.h"
#include "explain/wording.h"
#include "io/chunked_writer.h"

namespace {

class TextWriter {
 public:
  TextWriter(Explanation& e, ChunkedWriter& out) : e(e), out(out) {
    names.resize(e.universe().size());
    for (int a : e.universe()) names[a] = shownName(e.name(a));
    marks.assign(e.universe().size(), 0);
  }

  void components() {
    out << "Components:";
    if (e.componentCount() == 0) out << " none";
    out << '\n';
    for (int j = 0; j < e.componentCount(); ++j) {
      Paragraph p(out, "  ", "      ");
      p << "R" << j + 1 << " (line " << j + 1 << "): ";
      list(p, e.attributesOf(j));
    }
  }

  // One dependency and its explanation; returns whether it holds.
  bool dependency(int i, std::size_t line, bool all) {
    const DependencyExplanation& d = e.explain(i, all);
    {
      Paragraph p(out, "  ", "      ");
      p << "line " << line << ": ";
      sides(p, i);
    }
    if (!d.holds) {
      lost(i, d, all);
      return false;
    }
    if (d.inside != -1) {
      out << "    holds inside R" << d.inside + 1 << '\n';
    } else if (d.neededComponents == 0) {
      out << "    holds: its right side lies in its left side\n";
    } else {
      out << "    holds through ";
      count(out, d.neededComponents, "component", "components");
      out << '\n';
    }
    if (d.inside == -1 || all) {
      for (const ExplainedStep& s : d.steps) step(s, all, "      ");
    }
    return true;
  }

  // The two sides of dependency i, as "X -> Y".
  void sides(int i) {
    list(e.left(i));
    out << " -> ";
    list(e.right(i));
  }
  void sides(Paragraph& p, int i) {
    list(p, e.left(i));
    p << " -> ";
    list(p, e.right(i));
  }

 private:
  // Names separated by commas, or "{}" for none.
  void list(std::span<const int> attributes) {
    if (attributes.empty()) out << "{}";
    const char* separator = "";
    for (int a : attributes) {
      out << separator << names[a];
      separator = ", ";
    }
  }
  void set(std::span<const int> attributes) {
    if (!attributes.empty()) out << '{';
    list(attributes);
    if (!attributes.empty()) out << '}';
  }
  // The same, in a paragraph of prose.
  void list(Paragraph& p, std::span<const int> attributes) {
    if (attributes.empty()) p << "{}";
    const char* separator = "";
    for (int a : attributes) {
      p << separator;
      p.name(names[a]);
      separator = ", ";
    }
  }
  void set(Paragraph& p, std::span<const int> attributes) {
    if (!attributes.empty()) p.name("{");
    list(p, attributes);
    if (!attributes.empty()) p.name("}");
  }

  void step(const ExplainedStep& s, bool all, const std::string& indent) {
    Paragraph p(out, indent, indent + "    ");
    p << "R" << s.component + 1 << ": from ";
    set(p, s.from);
    p << " gains ";
    set(p, s.gains);
    if (all && !s.needed) p.name("  (not needed)");
  }

  // A table of the two rows on the given attributes, headed by label.
  void table(const std::string& label, std::span<const int> attributes) {
    std::string lines[3] = {label, std::string(widthOf(label), ' '),
                            std::string(widthOf(label), ' ')};
    for (int a : attributes) {
      const std::string pad(widthOf(names[a]) - 1, ' ');
      lines[0].append("  ").append(names[a]);
      lines[1].append("  0").append(pad);
      lines[2].append(e.agrees(a) ? "  0" : "  1").append(pad);
    }
    for (std::string& line : lines) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out << "        " << line << '\n';
    }
  }

  // What kind of component j is for the lost dependency whose attributes
  // are marked: the rows agree on it, it holds no attribute of the
  // dependency, it holds a missing one, or it holds some other.
  enum Kind { kAgreeing, kApart, kMissing, kOther };
  Kind kindOf(int j) {
    bool differ = false;
    int touches = 0;
    for (int a : e.attributesOf(j)) {
      differ = differ || !e.agrees(a);
      touches = marks[a] > touches ? marks[a] : touches;
    }
    return !differ        ? kAgreeing
           : touches == 0 ? kApart
           : touches == 2 ? kMissing
                          : kOther;
  }

  void lost(int i, const DependencyExplanation& d, bool all) {
    out << "    LOST\n";
    {
      Paragraph p(out, "      ", "        ");
      p << "the components derive Z = ";
      set(p, d.reached);
      p << " from the left side";
      if (all && !d.steps.empty()) {
        p << ", in these steps:";
        p.end();
        for (const ExplainedStep& s : d.steps) step(s, false, "        ");
      }
    }
    outside.clear();
    for (int a : d.missing) {
      if (e.componentsHolding(a).empty()) outside.push_back(a);
    }
    {
      Paragraph p(out, "      ", "        ");
      p << "missing from Z: ";
      set(p, d.missing);
      if (!outside.empty()) {
        p << ", of which no component holds ";
        list(p, outside);
      }
    }
    out << "      two rows that agree exactly on Z, projected onto the "
           "components:\n";

    // Half the tables shown go to components that hold a missing
    // attribute, half to those that hold the rest of the dependency, as far
    // as there are such; they are shown in input order.
    for (int a : e.left(i)) marks[a] = 1;
    for (int a : e.right(i)) marks[a] = 1;
    for (int a : d.missing) marks[a] = 2;
    int counted[4] = {0, 0, 0, 0};
    for (std::vector<int>& list : byKind) list.clear();
    for (int j = 0; j < e.componentCount(); ++j) byKind[kindOf(j)].push_back(j);
    const int missing = static_cast<int>(byKind[kMissing].size());
    const int other = static_cast<int>(byKind[kOther].size());
    const int missingShown = missingTablesShown(missing, other);
    const int otherShown = std::min(other, kMostTables - missingShown);
    chosen.assign(byKind[kMissing].begin(),
                  byKind[kMissing].begin() + missingShown);
    chosen.insert(chosen.end(), byKind[kOther].begin(),
                  byKind[kOther].begin() + otherShown);
    counted[kMissing] = missing - missingShown;
    counted[kOther] = other - otherShown;
    counted[kApart] = static_cast<int>(byKind[kApart].size());
    counted[kAgreeing] = static_cast<int>(byKind[kAgreeing].size());
    std::sort(chosen.begin(), chosen.end());
    for (int j : chosen) {
      std::string label = "R";
      label += std::to_string(j + 1);
      if (tableWidth(label, e.attributesOf(j)) <= kTextColumns) {
        table(label, e.attributesOf(j));
        continue;
      }
      // Too wide for the terminal: told instead of drawn.
      int agreeing = 0;
      for (int a : e.attributesOf(j)) agreeing += e.agrees(a);
      const int width = static_cast<int>(e.attributesOf(j).size());
      Paragraph p(out, "        ", "          ");
      p << label << " over its " << width
        << " attributes: the first row holds 0 in each, the second 0 in the "
        << agreeing << (agreeing == 1 ? " attribute" : " attributes")
        << " of Z and 1 in the other " << width - agreeing;
    }
    for (int a : e.left(i)) marks[a] = 0;
    for (int a : e.right(i)) marks[a] = 0;
    notShown(counted[kMissing] + counted[kOther], counted[kApart],
             counted[kAgreeing]);

    const int width = static_cast<int>(e.universe().size());
    const int agreeing = static_cast<int>(d.reached.size());
    if (width <= kMostColumns &&
        tableWidth("  ", e.universe()) <= kTextColumns) {
      out << "      the full rows, which the join of these tables contains:\n";
      table("  ", e.universe());
    } else {
      Paragraph p(out, "      ", "        ");
      p << "the full rows, which the join of these tables contains, over all "
        << width << " attributes: the first holds 0 in each, the second 0 in "
        << "the " << agreeing << (agreeing == 1 ? " attribute" : " attributes")
        << " of Z and 1 in the other " << width - agreeing;
    }
    Paragraph p(out, "      ", "      ");
    p << "Each table satisfies every dependency that holds inside its "
         "component, yet the join holds both full rows: they agree on ";
    set(p, e.left(i));
    p << " and differ on ";
    set(p, d.missing);
    p << ", so the join breaks ";
    sides(p, i);
    p.name(".");
  }

  // The columns that table(label, attributes) fills.
  int tableWidth(const std::string& label, std::span<const int> attributes) {
    int width = 8 + widthOf(label);
    for (int a : attributes) width += 2 + widthOf(names[a]);
    return width;
  }

  // The count of the tables left out, by why.
  void notShown(int more, int apart, int agreeing) {
    std::vector<std::string> parts;
    if (more > 0) parts.push_back(std::to_string(more) + " more like these");
    if (apart > 0) {
      parts.push_back(std::to_string(apart) +
                      (apart == 1 ? " that holds" : " that hold") +
                      " no attribute of the dependency");
    }
    if (agreeing > 0) {
      parts.push_back(std::to_string(agreeing) + " on which the rows agree");
    }
    if (parts.empty()) return;
    Paragraph p(out, "        ", "         ");
    const int total = more + apart + agreeing;
    p << "(not shown: " << total << (total == 1 ? " component" : " components");
    if (parts.size() == 1) {
      p << parts[0].substr(parts[0].find(' '));
    } else {
      for (std::size_t k = 0; k < parts.size(); ++k) {
        p << (k == 0                  ? ": "
              : k + 1 == parts.size() ? " and "
                                      : ", ")
          << parts[k];
      }
    }
    p << ")";
  }

  Explanation& e;
  ChunkedWriter& out;
  std::vector<std::string> names;  // by attribute id, as shown
  std::vector<char> marks;         // by attribute id: 1 in the dependency,
                                   // 2 missing from Z
  std::vector<int> byKind[4];      // the components of each kind
  std::vector<int> chosen;         // the components whose tables are shown
  std::vector<int> outside;        // missing attributes of no component
};

}  // namespace

void writeText(Explanation& e, bool all, std::ostream& stream) {
  ChunkedWriter out(stream);
  TextWriter text(e, out);
  text.components();
  out << "\nDependencies:";
  if (e.dependencyCount() == 0) out << " none";
  out << '\n';
  int firstLost = -1;
  for (int i = 0; i < e.dependencyCount(); ++i) {
    if (!text.dependency(i, e.line(i), all) && firstLost == -1) firstLost = i;
    if (out.failed()) return;
  }
  const int lost = e.lostCount();

  const int total = e.dependencyCount();
  out << '\n';
  Paragraph p(out, "", "         ");
  p << "Summary: " << total - lost << " of " << total
    << (total == 1 ? " dependency holds" : " dependencies hold");
  if (lost == 0) {
    p << ", none is lost: preserving.";
  } else {
    p << " and " << lost << (lost == 1 ? " is" : " are")
      << " lost, the first on line " << e.line(firstLost) << " (";
    text.sides(p, firstLost);
    p << "): not preserving.";
  }
}
