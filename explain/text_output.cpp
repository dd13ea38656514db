#include "explain/text_output.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

#include "explain/limits.h"
#include "explain/names.h"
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
    out << "Summary: " << total - lost << " of ";
    count(out, total, "dependency", "dependencies");
    out << (total == 1 ? " holds" : " hold");
    if (lost == 0) {
      out << ", none is lost: preserving.\n";
    } else {
      const int first = e.firstLost();
      out << " and " << lost << (lost == 1 ? " is" : " are")
          << " lost, the first on line " << e.line(first) << " (";
      sides(first);
      out << "): not preserving.\n";
    }
  }

  void components() {
    out << "Components:";
    if (e.componentCount() == 0) out << " none";
    out << '\n';
    const int shown = fewComponents ? e.componentCount() : kFirstShown;
    for (int j = 0; j < shown; ++j) {
      out << "  R" << j + 1 << " (line " << j + 1 << "): ";
      list(e.attributesOf(j));
      out << '\n';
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
    out << "  line " << line << ": ";
    sides(i);
    out << '\n';
    if (!d.holds) {
      if (whole) {
        lost(i, d);
      } else {
        out << "    LOST: the components derive Z = ";
        set(d.reached);
        out << "; missing from Z: ";
        set(d.missing);
        out << '\n';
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
    out << "  (not shown: " << total << " more that hold, ";
    for (std::size_t k = 0; k < parts.size(); ++k) {
      out << (k == 0 ? "" : k + 1 == parts.size() ? " and " : ", ") << parts[k];
    }
    out << "; --all lists them)\n";
  }

  // The two sides of dependency i, as "X -> Y".
  void sides(int i) {
    list(e.left(i));
    out << " -> ";
    list(e.right(i));
  }

 private:
  // Names separated by commas, or "{}" for none; without every step asked
  // for, the first kMostNames of a longer list and the count of the rest.
  void list(std::span<const int> attributes) {
    if (attributes.empty()) out << "{}";
    const std::size_t shown =
        all ? attributes.size()
            : std::min(attributes.size(), static_cast<std::size_t>(kMostNames));
    const char* separator = "";
    for (int a : attributes.first(shown)) {
      out << separator << names[a];
      separator = ", ";
    }
    if (shown < attributes.size()) {
      out << " and " << attributes.size() - shown << " more; --all lists them";
    }
  }
  void set(std::span<const int> attributes) {
    if (!attributes.empty()) out << '{';
    list(attributes);
    if (!attributes.empty()) out << '}';
  }

  void step(const ExplainedStep& s, bool all, const char* indent) {
    out << indent << 'R' << s.component + 1 << ": from ";
    set(s.from);
    out << " gains ";
    set(s.gains);
    if (all && !s.needed) out << "  (not needed)";
    out << '\n';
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
  // marked. Without every step asked for, a component of more than
  // kMostColumns attributes shows only that many: those of the dependency,
  // then those on which the rows agree, then the others, each in the
  // component's order; the rest are counted.
  void componentTable(const std::string& label,
                      std::span<const int> attributes) {
    if (all || attributes.size() <= static_cast<std::size_t>(kMostColumns)) {
      table(label, attributes);
      return;
    }
    // Chosen in three passes, shown in the component's order.
    int left = kMostColumns;
    auto choose = [&](auto&& wanted) {
      for (int a : attributes) {
        if (left > 0 && !taken[a] && wanted(a)) {
          taken[a] = 1;
          --left;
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
    table(label, columns);
    out << "            (not shown: " << agreeing + differing
        << " more columns, ";
    if (agreeing == 0) {
      out << "on which the rows differ";
    } else {
      out << "the rows agreeing on " << agreeing << " and differing on "
          << differing;
    }
    out << "; --all shows them)\n";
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
    out << "    LOST\n      the components derive Z = ";
    set(d.reached);
    out << " from the left side";
    if (all && !d.steps.empty()) {
      out << ", in these steps:\n";
      for (const ExplainedStep& s : d.steps) step(s, false, "        ");
    } else {
      out << '\n';
    }
    out << "      missing from Z: ";
    set(d.missing);
    outside.clear();
    for (int a : d.missing) {
      if (e.componentsHolding(a).empty()) outside.push_back(a);
    }
    if (!outside.empty()) {
      out << ", of which no component holds ";
      list(outside);
    }
    out << "\n      two rows that agree exactly on Z, projected onto the "
           "components:\n";

    // Half the tables shown go to components that hold a missing
    // attribute, half to those that hold the rest of the dependency, as far
    // as there are such; they are shown in input order.
    for (int a : e.left(i)) marks[a] = 1;
    for (int a : e.right(i)) marks[a] = 1;
    for (int a : d.missing) marks[a] = 2;
    int counted[4] = {0, 0, 0, 0};
    for (std::vector<int>& list : byKind) list.clear();
    for (int j = 0; j < e.componentCount(); ++j)
      byKind[tableKindOf(j)].push_back(j);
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
      componentTable(label, e.attributesOf(j));
    }
    for (int a : e.left(i)) marks[a] = 0;
    for (int a : e.right(i)) marks[a] = 0;
    notShown(counted[kMissing] + counted[kOther], counted[kApart],
             counted[kAgreeing]);

    const int width = static_cast<int>(e.universe().size());
    const int agreeing = static_cast<int>(d.reached.size());
    out << "      the full rows, which the join of these tables contains";
    if (width <= kMostColumns) {
      out << ":\n";
      table("  ", e.universe());
    } else {
      out << ", over all " << width
          << " attributes:\n        the first holds 0 in each, the second 0 "
             "in the ";
      count(out, agreeing, "attribute", "attributes");
      out << " of Z and 1 in the other " << width - agreeing << '\n';
    }
    out << "      Each table satisfies every dependency that holds inside its "
           "component,\n      yet the join holds both full rows: they agree "
           "on ";
    set(e.left(i));
    out << "\n      and differ on ";
    set(d.missing);
    out << ", so the join breaks ";
    sides(i);
    out << ".\n";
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
    out << "        (not shown: ";
    count(out, more + apart + agreeing, "component", "components");
    if (parts.size() == 1) {
      out << parts[0].substr(parts[0].find(' '));
    } else {
      for (std::size_t k = 0; k < parts.size(); ++k) {
        out << (k == 0                  ? ": "
                : k + 1 == parts.size() ? " and "
                                        : ", ")
            << parts[k];
      }
    }
    out << ")\n";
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
  for (int i = 0; i < e.dependencyCount(); ++i) text.dependency(i, e.line(i));
  text.notShownThatHold();
}
