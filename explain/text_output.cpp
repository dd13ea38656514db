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

// Without every step asked for, a large explanation is shortened, and says
// so where it is: a set of more than kMostNames names shows the first of
// them and counts the rest; beyond kMostListed components, only the first
// kFirstShown are listed; and beyond kMostListed dependencies, only the
// first kFirstShown that hold of each kind are shown, the others counted,
// and every lost one is listed but only the first kFirstShown with their
// counterexamples.
constexpr int kMostNames = 16;
constexpr int kMostListed = 50;
constexpr int kFirstShown = 5;

class TextWriter {
 public:
  TextWriter(Explanation& e, ChunkedWriter& out, bool all)
      : e(e),
        out(out),
        all(all),
        fewComponents(all || e.componentCount() <= kMostListed),
        fewDependencies(all || e.dependencyCount() <= kMostListed) {
    names.resize(e.universe().size());
    for (int a : e.universe()) names[a] = shownName(e.name(a));
    marks.assign(e.universe().size(), 0);
    taken.assign(e.universe().size(), 0);
  }

  // The verdict, with the counts of dependencies that hold and are lost;
  // every dependency must have been decided.
  void summary() {
    const int total = e.dependencyCount();
    const int lost = e.lostCount();
    Paragraph p(out, "", "         ");
    p << "Summary: " << total - lost << " of " << total
      << (total == 1 ? " dependency holds" : " dependencies hold");
    if (lost == 0) {
      p << ", none is lost: preserving.";
    } else {
      const int first = e.firstLost();
      p << " and " << lost << (lost == 1 ? " is" : " are")
        << " lost, the first on line " << e.line(first) << " (";
      sides(p, first);
      p << "): not preserving.";
    }
  }

  void components() {
    out << "Components:";
    if (e.componentCount() == 0) out << " none";
    out << '\n';
    const int shown = fewComponents ? e.componentCount() : kFirstShown;
    for (int j = 0; j < shown; ++j) {
      Paragraph p(out, "  ", "      ");
      p << "R" << j + 1 << " (line " << j + 1 << "): ";
      list(p, e.attributesOf(j));
    }
    if (shown < e.componentCount()) {
      out << "  and " << e.componentCount() - shown
          << " more; --all lists them\n";
    }
  }

  // One dependency and its explanation, or only its count when it is one
  // of those not shown, which is not explained at all.
  void dependency(int i, std::size_t line) {
    const Kind kind = kindOf(i);
    const bool whole = fewDependencies || shownOf[kind] < kFirstShown;
    ++shownOf[kind];
    if (!whole && kind != kLost) {
      ++hidden[kind];
      return;
    }
    const DependencyExplanation& d = e.explain(i, all);
    {
      Paragraph p(out, "  ", "      ");
      p << "line " << line << ": ";
      sides(p, i);
    }
    if (!d.holds) {
      if (whole) {
        lost(i, d);
      } else {
        Paragraph p(out, "    ", "      ");
        if (d.allButMissing) {
          p << "LOST: ";
          neverDerived(p, d);
        } else {
          p << "LOST: the components derive Z = ";
          set(p, d.reached);
          p << "; missing from Z: ";
          set(p, d.missing);
        }
      }
      return;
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
  }

  // How dependency i, decided already, is explained: lost, inside a
  // component, through components, or by its right side lying in its left.
  enum Kind { kLost, kInside, kThrough, kTrivial };
  Kind kindOf(int i) {
    if (e.isLost(i)) return kLost;
    if (e.insideComponent(i) != -1) return kInside;
    for (int a : e.left(i)) marks[a] = 1;
    bool inLeft = true;
    for (int b : e.right(i)) inLeft = inLeft && marks[b] == 1;
    for (int a : e.left(i)) marks[a] = 0;
    return inLeft ? kTrivial : kThrough;
  }

  // The count of the dependencies that hold and were not shown, by kind.
  void notShownThatHold() {
    const int total = hidden[kInside] + hidden[kThrough] + hidden[kTrivial];
    if (total == 0) return;
    std::vector<std::string> parts;
    if (hidden[kInside] > 0) {
      parts.push_back(std::to_string(hidden[kInside]) + " inside a component");
    }
    if (hidden[kThrough] > 0) {
      parts.push_back(std::to_string(hidden[kThrough]) + " through components");
    }
    if (hidden[kTrivial] > 0) {
      parts.push_back(std::to_string(hidden[kTrivial]) +
                      " by their right side lying in their left side");
    }
    Paragraph p(out, "  ", "   ");
    p << "(not shown: " << total << " more that hold, ";
    for (std::size_t k = 0; k < parts.size(); ++k) {
      p << (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") << parts[k];
    }
    p << "; --all lists them)";
  }

  // The two sides of dependency i, as "X -> Y".
  void sides(Paragraph& p, int i) {
    list(p, e.left(i));
    p << " -> ";
    list(p, e.right(i));
  }

 private:
  // Names separated by commas, or "{}" for none; without every step asked
  // for, the first kMostNames of a longer list and the count of the rest.
  void list(Paragraph& p, std::span<const int> attributes) {
    if (attributes.empty()) p << "{}";
    const std::size_t shown =
        all ? attributes.size()
            : std::min(attributes.size(), static_cast<std::size_t>(kMostNames));
    const char* separator = "";
    for (int a : attributes.first(shown)) {
      p << separator;
      p.name(names[a]);
      separator = ", ";
    }
    if (shown < attributes.size()) {
      p << " and " << attributes.size() - shown << " more; --all lists them";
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

  // The columns that table(label, attributes) fills.
  int tableWidth(const std::string& label, std::span<const int> attributes) {
    int width = 8 + widthOf(label);
    for (int a : attributes) width += 2 + widthOf(names[a]);
    return width;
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

  // The table of a component for the lost dependency whose attributes are
  // marked. A table wider than the terminal, or of more than kMostColumns
  // attributes, shows only as many as fit: those of the dependency, then
  // those on which the rows agree, then the others, each in the component's
  // order; the rest are counted. With every step asked for it is told in
  // words instead.
  void componentTable(const std::string& label,
                      std::span<const int> attributes) {
    const bool fits =
        attributes.size() <= static_cast<std::size_t>(kMostColumns) &&
        tableWidth(label, attributes) <= kTextColumns;
    if (fits || all) {
      if (fits) {
        table(label, attributes);
      } else {
        describeTable(label, attributes);
      }
      return;
    }
    // Chosen in three passes, as many as fit in the terminal's width, shown
    // in the component's order.
    int left = kMostColumns;
    int width = tableWidth(label, {});
    auto choose = [&](auto&& wanted) {
      for (int a : attributes) {
        const int more = 2 + widthOf(names[a]);
        if (left > 0 && !taken[a] && width + more <= kTextColumns &&
            wanted(a)) {
          taken[a] = 1;
          --left;
          width += more;
        }
      }
    };
    choose([&](int a) { return marks[a] != 0; });
    choose([&](int a) { return e.agrees(a); });
    choose([](int) { return true; });
    columns.clear();
    int agreeing = 0, differing = 0;
    for (int a : attributes) {
      if (taken[a]) {
        columns.push_back(a);
        taken[a] = 0;
      } else {
        ++(e.agrees(a) ? agreeing : differing);
      }
    }
    if (columns.empty()) {
      describeTable(label, attributes);
      return;
    }
    table(label, columns);
    Paragraph p(out, "            ", "             ");
    p << "(not shown: " << agreeing + differing << " more columns, ";
    if (agreeing == 0) {
      p << "on which the rows differ";
    } else {
      p << "the rows agreeing on " << agreeing << " and differing on "
        << differing;
    }
    p << "; --all shows them)";
  }

  // A component's two rows told instead of drawn, for a table too wide for
  // the terminal.
  void describeTable(const std::string& label,
                     std::span<const int> attributes) {
    int agreeing = 0;
    for (int a : attributes) agreeing += e.agrees(a);
    const int width = static_cast<int>(attributes.size());
    Paragraph p(out, "        ", "          ");
    p << label << " over its " << width
      << " attributes: the first row holds 0 in each, the second 0 in the "
      << agreeing << (agreeing == 1 ? " attribute" : " attributes")
      << " of Z and 1 in the other " << width - agreeing;
  }

  // What kind of component j is for the lost dependency whose attributes
  // are marked: the rows agree on it, it holds no attribute of the
  // dependency, it holds a missing one, or it holds some other.
  enum TableKind { kAgreeing, kApart, kMissing, kOther };
  TableKind tableKindOf(int j) {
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

  void lost(int i, const DependencyExplanation& d) {
    out << "    LOST\n";
    if (d.allButMissing) {
      Paragraph p(out, "      ", "        ");
      neverDerived(p, d);
      p << "; so Z = every attribute but ";
      set(p, d.missing);
      p << " holds the left side, and no component can add to it";
    } else {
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
    int agreeingTables = 0;
    if (d.allButMissing) {
      // The rows differ only on the missing attributes, so that only the
      // components holding one have rows that differ; the others are not
      // looked at, which would cost every component for every such loss.
      std::vector<int>& holding = byKind[kMissing];
      for (int a : d.missing) {
        std::span<const int> js = e.componentsHolding(a);
        holding.insert(holding.end(), js.begin(), js.end());
      }
      std::sort(holding.begin(), holding.end());
      holding.erase(std::unique(holding.begin(), holding.end()), holding.end());
      agreeingTables = e.componentCount() - static_cast<int>(holding.size());
    } else {
      for (int j = 0; j < e.componentCount(); ++j)
        byKind[tableKindOf(j)].push_back(j);
      agreeingTables = static_cast<int>(byKind[kAgreeing].size());
    }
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
    counted[kAgreeing] = agreeingTables;
    std::sort(chosen.begin(), chosen.end());
    for (int j : chosen) {
      std::string label = "R";
      label += std::to_string(j + 1);
      componentTable(label, e.attributesOf(j));
    }
    for (int a : e.left(i)) marks[a] = 0;
    for (int a : e.right(i)) marks[a] = 0;
    notShown(counted[kMissing] + counted[kOther], counted[kApart],
             counted[kAgreeing]);

    const int width = static_cast<int>(e.universe().size());
    const int agreeing = e.reachedCount();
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

  // Why the components cannot gain the missing attributes of a dependency
  // lost with Z every attribute but those.
  void neverDerived(Paragraph& p, const DependencyExplanation& d) {
    p << "no component can derive ";
    if (d.missing.size() == 1) {
      p.name(names[d.missing[0]]);
      p << ": every derivation of it needs ";
      p.name(names[d.needs[0]]);
      p << ", which nothing derives and no component holding ";
      p.name(names[d.missing[0]]);
      p << " holds";
      return;
    }
    needs.assign(d.needs.begin(), d.needs.end());
    std::sort(needs.begin(), needs.end(),
              [&](int a, int b) { return e.position(a) < e.position(b); });
    needs.erase(std::unique(needs.begin(), needs.end()), needs.end());
    set(p, d.missing);
    p << ": every derivation of each needs an attribute of ";
    set(p, needs);
    p << " that nothing derives and that no component holding it holds";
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
  const bool all;
  const bool fewComponents;    // every component listed
  const bool fewDependencies;  // every dependency shown whole
  // By kind, how many were met and how many of those that hold were not
  // shown.
  int shownOf[4] = {0, 0, 0, 0};
  int hidden[4] = {0, 0, 0, 0};
  std::vector<std::string> names;  // by attribute id, as shown
  std::vector<char> marks;         // by attribute id: 1 in the dependency,
                                   // 2 missing from Z
  std::vector<int> byKind[4];      // the components of each kind
  std::vector<int> chosen;         // the components whose tables are shown
  std::vector<int> columns;        // the columns of a table shown
  std::vector<char> taken;         // by attribute id: one of the columns
  std::vector<int> outside;        // missing attributes of no component
  std::vector<int> needs;          // what missing attributes need, once each
};

}  // namespace

void writeText(Explanation& e, bool all, std::ostream& stream) {
  ChunkedWriter out(stream);
  TextWriter text(e, out, all);
  e.decide();
  text.summary();
  out << '\n';
  text.components();
  out << "\nDependencies:";
  if (e.dependencyCount() == 0) out << " none";
  out << '\n';
  for (int i = 0; i < e.dependencyCount(); ++i) {
    text.dependency(i, e.line(i));
    if (out.failed()) return;
  }
  text.notShownThatHold();
}
