/*
 * Holds one run of the chase and one repair plan made from it, and reports both as prose, as JSON
 * members or as a repaired input file. The constructor does the work, in that order, since the
 * plan needs the verdict of the chase; the writers only read the results. Chase and plan may each
 * stop at a budget, so the prose and the JSON ask whether the chase was decided before they ask
 * for its verdict, and add a caveat when the repair is not complete.
 */
#include "explain/repair_output.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <string>
#include <vector>

#include "explain/design_output.h"
#include "explain/names.h"
#include "explain/prose.h"
#include "explain/wording.h"
#include "io/chunked_writer.h"
#include "io/repaired_input.h"

namespace {

// Tables of the final tableau shown at most, and rows of each; the rest are
// counted.
constexpr int kMostTables = 6;
constexpr int kMostRows = 8;
// Added components named at most.
constexpr int kMostAdded = 20;

}  // namespace

// Members are initialised in the order of their declaration, so owned has to be declared ahead of
// test, which is built from the closure it holds. The chase and the repair get a budget of
// budgetUnits each.
JoinAndRepair::JoinAndRepair(const Input& input, OwnedClosure closure,
                             std::span<const int> lost,
                             std::uint64_t budgetUnits)
    : input(input), owned(std::move(closure)), test(*owned.closure) {
  chase = std::make_unique<Chase>(test, Budget(budgetUnits));
  repair =
      planRepair(test, *owned.components, lost, chase->lossless(), budgetUnits);
}

void JoinAndRepair::writeText(std::ostream& stream) {
  ChunkedWriter out(stream);
  const NameTable& ids = input.names();
  // Names separated by commas, in a paragraph of prose.
  auto list = [&](Paragraph& p, std::span<const int> attributes) {
    const char* separator = "";
    for (int a : attributes) {
      p << separator;
      p.name(shownName(ids.name(a)));
      separator = ", ";
    }
  };

  out << "\njoin: ";
  if (!chase->decided()) {
    out << "not decided: the chase reached its budget of "
        << chase->budgetUnits() << " steps; --budget raises it.\n";
  } else if (chase->lossless()) {
    const int j = chase->witness();
    out << "lossless: in the chase the row of R" << j + 1 << " (line " << j + 1
        << ") becomes whole.\n";
  } else if (chase->rowCount() == 0) {
    out << "lossy: there is no component, so no row of the chase becomes "
           "whole.\n";
  } else {
    out << "lossy: in the chase no row becomes whole.\n"
           "  the final tableau, projected onto the components (0 is the "
           "value that\n  the row of a component starts with in its own "
           "columns, k a value that\n  the row of Rk holds first):\n";
    const int shown = std::min(chase->rowCount(), kMostTables);
    for (int r = 0; r < shown; ++r) {
      std::span<const int> attributes = test.attributesOf(chase->component(r));
      std::vector<std::vector<int>> table;
      // Projects every row of the tableau onto these attributes and drops duplicates: rows (0, 1),
      // (0, 1) and (2, 0) leave a table of two. seen finds the repeats, while table keeps the
      // order of first appearance, which the set would not.
      std::set<std::vector<int>> seen;
      for (int s = 0; s < chase->rowCount(); ++s) {
        std::vector<int> row;
        for (int a : attributes) row.push_back(chase->value(s, a));
        if (seen.insert(row).second) table.push_back(row);
      }
      // Columns as wide as their name or their widest value.
      std::vector<std::string> heads;
      std::vector<int> widths;
      for (std::size_t c = 0; c < attributes.size(); ++c) {
        heads.push_back(shownName(ids.name(attributes[c])));
        // The loop covers the rows past kMostRows too, so a row that is only counted can still
        // widen a column.
        int w = widthOf(heads.back());
        for (const std::vector<int>& row : table) {
          w = std::max(w, static_cast<int>(std::to_string(row[c]).size()));
        }
        widths.push_back(w);
      }
      std::string label(1, 'R');
      label += std::to_string(r + 1);
      // Four blanks and the label, then two blanks and the width of each column: R1 with columns
      // of 3 and 5 takes 6 + 5 + 7 = 18.
      int tableWidth = 4 + widthOf(label);
      for (int w : widths) tableWidth += 2 + w;
      if (tableWidth > kTextColumns) {
        // Too wide for the terminal: told instead of drawn.
        Paragraph p(out, "    ", "      ");
        const int rows = static_cast<int>(table.size());
        p << label << " over its " << static_cast<int>(heads.size())
          << " attributes: " << rows
          << (rows == 1 ? " distinct row" : " distinct rows")
          << ", too wide to draw in " << kTextColumns
          << " columns; --json gives every row (join_counterexample)";
        continue;
      }
      out << "    " << label;
      for (std::size_t c = 0; c < heads.size(); ++c) {
        out << "  " << heads[c];
        // The last column is not padded, so it adds no blanks at the line's end. The difference
        // cannot be negative, since a width is at least that of its head.
        if (c + 1 < heads.size()) {
          out << std::string(widths[c] - widthOf(heads[c]), ' ');
        }
      }
      out << '\n';
      const int rows = std::min(static_cast<int>(table.size()), kMostRows);
      for (int k = 0; k < rows; ++k) {
        out << "    " << std::string(label.size(), ' ');
        for (std::size_t c = 0; c < heads.size(); ++c) {
          const std::string v = std::to_string(table[k][c]);
          out << "  " << v;
          if (c + 1 < heads.size()) {
            out << std::string(widths[c] - v.size(), ' ');
          }
        }
        out << '\n';
      }
      if (rows < static_cast<int>(table.size())) {
        out << "    " << std::string(label.size(), ' ') << "  (not shown: ";
        count(out, static_cast<int>(table.size()) - rows, "more row",
              "more rows");
        out << ")\n";
      }
    }
    if (shown < chase->rowCount()) {
      out << "    (not shown: the tables of ";
      count(out, chase->rowCount() - shown, "more component",
            "more components");
      out << ")\n";
    }
    out << "  The tableau is a relation that satisfies every dependency, yet "
           "the join\n  of these tables holds the row that is 0 in every "
           "column, which no row of\n  the tableau holds.\n";
  }

  out << '\n';
  // Here lossless separates a design that needs nothing from one with nothing to work on. The
  // return also skips the closing hint on --repair.
  if (repair.added.empty()) {
    if (repair.lossless) {
      out << "repair: none needed: every dependency is preserved and the join "
             "is "
             "lossless.\n";
    } else {
      out << "repair: none possible: there is no component and no lost "
             "dependency.\n";
    }
    return;
  }
  {
    const int added = static_cast<int>(repair.added.size());
    Paragraph headline(out, "repair: ", "        ");
    // A join that was lossless is "kept" only if no key was needed; when the added components
    // broke it and a key restored it, the text says "makes".
    headline << "adding " << added
             << (added == 1 ? " component" : " components")
             << " preserves every dependency and "
             << (repair.originalLossless && !repair.keyAdded ? "keeps"
                                                             : "makes")
             << " the join lossless:";
  }
  const int named = std::min(static_cast<int>(repair.added.size()), kMostAdded);
  for (int k = 0; k < named; ++k) {
    const AddedComponent& c = repair.added[k];
    // The key is the last component added. Of 25 components the loop names 20, so the key then
    // falls under those only counted.
    const bool key =
        repair.keyAdded && k + 1 == static_cast<int>(repair.added.size());
    {
      Paragraph p(out, "  ", "    ");
      list(p, c.attributes);
      if (!c.mends.empty()) {
        // list leaves its last name pending, and name() adds to it without a break, so that name,
        // the two blanks and "(mends" stay on one line.
        p.name("  (mends");
        p << (c.mends.size() > 1 ? " lines" : " line");
        const char* separator = " ";
        for (int i : c.mends) {
          p << separator << input.dependencyLine(i).number;
          separator = ", ";
        }
        p.name(")");
      }
    }
    // Asked first, since without a verdict on the original join neither reason below can be given.
    if (key && !chase->decided()) {
      Paragraph p(out, "    ", "    ");
      p << "a key of all the attributes: it makes the join lossless, which "
           "the chase of the original components did not decide within its "
           "budget.";
    } else if (key) {
      Paragraph p(out, "    ", "    ");
      p << "a key of all the attributes: without it the join would be lossy, ";
      // Two ways to need a key: the join was lossy from the start, or it was lossless and the
      // added components reach attributes outside the original ones.
      if (!repair.originalLossless) {
        p << "as the join of the original components is.";
      } else {
        p << "since the added components bring in attributes that no "
             "original component holds: ";
        list(p, repair.newAttributes);
        p.name(".");
      }
    }
  }
  if (named < static_cast<int>(repair.added.size())) {
    out << "  (not shown: ";
    count(out, static_cast<int>(repair.added.size()) - named, "more component",
          "more components");
    out << ")\n";
  }
  if (!repair.complete) {
    out << "  Not decided: whether fewer or smaller components would do; the "
           "repair\n  reached its budget of "
        << repair.budgetUnits << " closures; --budget raises it.\n";
  }
  out << "Run fdpreserve-explain --repair on the input to get the repaired "
         "input file.\n";
}

// Each member begins with a comma, so the object must already be open and hold a member.
// addedDesigns is either empty, which leaves the designs out, or has one entry for each added
// component in the same order. The counterexample gives an attribute by its position in e.
void JoinAndRepair::writeJson(const Explanation& e, std::ostream& stream,
                              std::span<const ComponentDesign> addedDesigns) {
  ChunkedWriter out(stream);
  const NameTable& ids = input.names();
  auto list = [&](std::span<const int> attributes) {
    writeJsonNames(out, attributes, [&](int a) { return ids.name(a); });
  };
  std::span<const int> universe = e.universe();
  if (!chase->decided()) {
    out << ",\n\"lossless\": null,\n\"join_not_decided\": {\"budget\": "
        << chase->budgetUnits()
        << ", \"units\": \"chase steps\", \"reason\": \"the chase reached "
           "its budget of "
        << chase->budgetUnits() << " steps; --budget raises it\"}";
  } else {
    out << ",\n\"lossless\": " << (chase->lossless() ? "true" : "false");
  }
  if (!chase->decided()) {
    // Neither a witness nor a counterexample.
  } else if (chase->lossless()) {
    out << ",\n\"witness_component\": " << chase->witness() + 1;
  } else {
    // The columns that hold one value in every row are written once, by
    // position in attributes; each row lists, among the other columns, the
    // cells whose value is not its own number.
    std::vector<std::pair<int, int>> cells;
    for (int a : chase->sameInEveryRow()) {
      // e is asked with an id of input, which works only while both number the attributes alike.
      assert(ids.name(a) == e.name(a));
      cells.emplace_back(e.position(a), chase->value(0, a));
    }
    std::sort(cells.begin(), cells.end());
    out << ",\n\"join_counterexample\": {\"same_in_every_row\": [";
    const char* comma = "";
    for (const auto& [position, v] : cells) {
      out << comma << '[' << position << ", " << v << ']';
      comma = ", ";
    }
    out << "], \"rows\": [";
    const std::vector<std::vector<int>> shared = chase->sharedCells();
    for (int r = 0; r < chase->rowCount(); ++r) {
      cells.clear();
      for (int a : shared[r]) {
        assert(ids.name(a) == e.name(a));
        const int v = chase->value(r, a);
        // In the second row r is 1, so a 2 is left out and a reader restores it from the row's
        // number, while a 0 or a 1 is listed.
        if (v != r + 1) cells.emplace_back(e.position(a), v);
      }
      std::sort(cells.begin(), cells.end());
      out << (r == 0 ? "[" : ", [");
      const char* separator = "";
      for (const auto& [position, v] : cells) {
        out << separator << '[' << position << ", " << v << ']';
        separator = ", ";
      }
      out << ']';
    }
    out << "], \"joined\": [";
    // The row that only the join holds: 0 in each attribute the chase covers, null in the others.
    const char* separator = "";
    for (int a : universe) {
      out << separator << (chase->inUniverse(a) ? "0" : "null");
      separator = ", ";
    }
    out << "]}";
  }
  out << ",\n\"repair\": {\"added\": [";
  const char* separator = "";
  for (const AddedComponent& c : repair.added) {
    out << separator << "{\"attributes\": ";
    list(c.attributes);
    out << ", \"mends\": [";
    const char* comma = "";
    for (int i : c.mends) {
      out << comma << input.dependencyLine(i).number;
      comma = ", ";
    }
    out << ']';
    if (!addedDesigns.empty()) {
      writeComponentDesignJson(e, addedDesigns[&c - repair.added.data()], out);
    }
    out << '}';
    separator = ", ";
  }
  out << "], \"key\": ";
  if (repair.keyAdded) {
    // Relies on keyAdded meaning that added is not empty and ends with the key.
    list(repair.added.back().attributes);
  } else {
    out << "null";
  }
  if (!repair.complete) {
    out << ", \"minimal_not_decided\": {\"budget\": " << repair.budgetUnits
        << ", \"units\": \"closures\", \"reason\": \"the repair reached "
           "its budget of "
        << repair.budgetUnits << " closures; --budget raises it\"}";
  }
  out << '}';
}

// Turns attribute ids back into names for the writer. The call at the end needs its ::, since the
// plain name would find this method, which hides the free function. With nothing added, the writer
// gets an empty list.
void JoinAndRepair::writeRepairedInput(std::string_view bytes,
                                       std::ostream& out) {
  const NameTable& ids = input.names();
  std::vector<std::vector<std::string>> added;
  for (const AddedComponent& c : repair.added) {
    std::vector<std::string> names;
    for (int a : c.attributes) names.push_back(ids.name(a));
    added.push_back(std::move(names));
  }
  ::writeRepairedInput(bytes, input, added, out);
}
