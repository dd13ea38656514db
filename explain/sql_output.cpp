#include "explain/sql_output.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <string>
#include <vector>

#include "explain/names.h"
#include "io/chunked_writer.h"

#ifndef FDPRESERVE_VERSION
#define FDPRESERVE_VERSION "unknown"
#endif

namespace {

// PostgreSQL cuts identifiers to 63 bytes.
constexpr std::size_t kLongestIdentifier = 63;

std::string asciiLower(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool holdable(std::string_view name) {
  static const char* const kSystemColumns[] = {"ctid", "xmin", "cmin",
                                               "xmax", "cmax", "tableoid"};
  if (name.empty() || name.size() > kLongestIdentifier) return false;
  if (name.find('\0') != std::string_view::npos || !isUtf8(name)) return false;
  for (const char* system : kSystemColumns) {
    if (name == system) return false;
  }
  return true;
}

// Component j as the text output names it: R and j + 1.
std::string componentName(int j) {
  std::string name = "R";
  name += std::to_string(j + 1);
  return name;
}

// Where comments wrap.
constexpr std::size_t kCommentWidth = 78;

// Tables joined in one step of a view at most: both databases plan a join
// of a few tables fast, PostgreSQL plans one of more than about ten by a
// genetic search, and SQLite joins at most 64.
constexpr int kStepTables = 6;

class SqlWriter {
 public:
  SqlWriter(const Input& input, const SqlFacts& facts, ChunkedWriter& out)
      : input(input),
        facts(facts),
        out(out),
        columns(columnNames(input)),
        sourceOf(input.names().size()),
        lastUse(input.names().size(), -1),
        inCarried(input.names().size(), 0),
        joinedLeft(facts.mostJoinedColumns) {
    shown.resize(input.names().size());
    for (int a = 0; a < input.names().size(); ++a) {
      shown[a] = shownName(input.names().name(a));
    }
    for (int j : facts.tables.components) {
      allColumns += static_cast<long>(input.component(j).size());
    }
  }

  void header() {
    std::string text = "The tables of the decomposition in ";
    text += facts.source == "-" ? std::string("standard input")
                                : shownName(facts.source);
    text +=
        ", with their candidate keys as constraints and a view for every "
        "dependency that the keys do not enforce. Written by "
        "fdpreserve-explain " FDPRESERVE_VERSION
        "; it runs unchanged in SQLite 3.35 or later and PostgreSQL 13 or "
        "later, read as UTF-8.";
    comment(text);
    out << "--\n";
    const int lost = static_cast<int>(facts.lost.size());
    if (lost == 0) {
      comment("Preserving: yes, the components keep every dependency.");
    } else {
      text = "Preserving: no, " + number(lost, "dependency", "dependencies") +
             " of " + std::to_string(input.dependencyCount()) +
             " lost, the first on line " + lineOf(facts.lost[0]) + " (" +
             sides(facts.lost[0]) + ").";
      comment(text);
    }
    comment(std::string("Lossless join: ") + (facts.lossless ? "yes." : "no."));
    text = "Normal forms:";
    if (input.componentCount() == 0) text += " none, there is no component";
    const char* separator = " ";
    for (int j = 0; j < input.componentCount(); ++j) {
      const ComponentDesign& d = facts.design.components[j];
      text += separator;
      text += componentName(j) + " ";
      if (d.form) {
        text += normalFormName(*d.form);
      } else {
        text += "at least ";
        text += normalFormName(d.atLeast);
        text += " (higher not decided)";
      }
      separator = ", ";
    }
    comment(text + ".");
  }

  void tables() {
    if (input.componentCount() == 0) {
      out << '\n';
      comment("There is no component, so there is no table.");
    }
    for (int j = 0; j < input.componentCount(); ++j) {
      const int t = facts.tables.tableOf[j];
      const int first = facts.tables.components[t];
      out << '\n';
      std::string text = componentName(j) + " (line " + std::to_string(j + 1) +
                         "): " + list(input.component(j)) + ".";
      if (first != j) {
        text += " The same attributes as " + componentName(first) +
                ": its rows are those of table " + tableName(first) + ".";
        comment(text);
        continue;
      }
      comment(text);
      table(t);
    }
  }

  void views() {
    for (int i = 0; i < input.dependencyCount(); ++i) {
      const DependencyCheck& check = facts.checks[i];
      if (!check.enforced) view(i, check);
    }
  }

 private:
  // The text as comment lines, wrapped at blanks.
  void comment(std::string_view text) {
    while (!text.empty()) {
      std::size_t cut = text.size();
      if (cut + 3 > kCommentWidth) {
        cut = text.rfind(' ', kCommentWidth - 3);
        if (cut == std::string_view::npos || cut == 0) {
          cut = text.find(' ');
          if (cut == std::string_view::npos) cut = text.size();
        }
      }
      out << "-- " << text.substr(0, cut) << '\n';
      text.remove_prefix(std::min(text.size(), cut + 1));
    }
  }

  std::string list(std::span<const int> attributes) const {
    if (attributes.empty()) return "{}";
    std::string text;
    const char* separator = "";
    for (int a : attributes) {
      text += separator;
      text += shown[a];
      separator = ", ";
    }
    return text;
  }

  std::string sides(int i) const {
    return list(input.left(i)) + " -> " + list(input.right(i));
  }

  std::string lineOf(int i) const {
    return std::to_string(input.dependencyLine(i).number);
  }

  static std::string number(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  }

  std::string column(int a) const {
    if (carriedIn != nullptr && inCarried[a]) {
      return *carriedIn + "." + quotedIdentifier(columns[a]);
    }
    return sourceOf[a] + "." + quotedIdentifier(columns[a]);
  }

  void keyColumns(int component, const std::vector<int>& key) {
    const char* separator = "";
    out << '(';
    for (int a : input.component(component)) {
      if (!std::binary_search(key.begin(), key.end(), a)) continue;
      out << separator << quotedIdentifier(columns[a]);
      separator = ", ";
    }
    out << ')';
  }

  void table(int t) {
    const int j = facts.tables.components[t];
    const KeySet& keys = facts.keys[t];
    const std::string name = tableName(j);
    for (int a : input.component(j)) {
      if (columns[a] != input.names().name(a)) {
        comment("Column " + quotedIdentifier(columns[a]) + " is " + shown[a] +
                renamedWhy(input.names().name(a)) + ".");
      }
    }
    if (!keys.complete) {
      comment("The search for candidate keys stopped at its budget of " +
              std::to_string(facts.budget) + " units (--budget raises it): " +
              (keys.keys.empty()
                   ? "it found none, so the table has no key constraint"
                   : "the keys below are those it found, and a key it did "
                     "not find is no constraint here") +
              "; the views check what the keys not found would enforce.");
    }
    bool emptyKey = false;
    for (const std::vector<int>& key : keys.keys) emptyKey |= key.empty();
    out << "CREATE TABLE " << name << " (\n";
    const char* separator = "";
    for (int a : input.component(j)) {
      out << separator << "  " << quotedIdentifier(columns[a])
          << " TEXT NOT NULL";
      separator = ",\n";
    }
    bool primary = true;
    for (const std::vector<int>& key : keys.keys) {
      if (key.empty()) continue;
      out << separator << "  " << (primary ? "PRIMARY KEY " : "UNIQUE ");
      keyColumns(j, key);
      primary = false;
    }
    out << "\n);\n";
    if (emptyKey) {
      comment("The empty set is its key: the table holds at most one row.");
      out << "CREATE UNIQUE INDEX " << name << "_one_row ON " << name
          << " ((1));\n";
    }
  }

  static const char* renamedWhy(std::string_view name) {
    if (name.empty()) return ", the empty name";
    if (name.find('\0') != std::string_view::npos) return ", which holds a NUL";
    if (!isUtf8(name)) return ", not UTF-8 (shown read as ISO-8859-2)";
    if (name.size() > kLongestIdentifier) return ", longer than 63 bytes";
    if (!holdable(name)) return ", the name of a PostgreSQL system column";
    return ", which SQLite does not tell from an earlier column by ASCII case";
  }

  void view(int i, const DependencyCheck& check) {
    const std::span<const int> x = input.left(i);
    const std::string line = lineOf(i);
    // A view of the join of every table joins them itself within the
    // allowance, and reads the shared view of that join past it.
    const bool ofAll = check.checkable && check.table == -1 &&
                       facts.tables.components.size() > 1;
    bool shared = false;
    if (ofAll) {
      shared = joinedLeft < allColumns;
      if (!shared) joinedLeft -= allColumns;
      if (shared && !sharedWritten) joinedTables();
    }
    out << '\n';
    comment("line " + line + ": " + sides(i));
    if (!check.unstored.empty()) {
      comment("No table holds " + list(check.unstored) +
              (check.checkable ? ", which this view cannot check."
                               : ", so no view can check it on the tables."));
      if (!check.checkable) return;
    }
    const bool lost =
        std::binary_search(facts.lost.begin(), facts.lost.end(), i);
    std::vector<int> from;
    if (check.table != -1) {
      from.push_back(facts.tables.components[check.table]);
    } else {
      from = facts.tables.components;
    }
    std::string text;
    if (lost) {
      text =
          "The decomposition loses it: the tables together do not derive it, "
          "so no key of theirs enforces it.";
    } else if (check.table != -1) {
      text = "It holds inside table " + tableName(from[0]) + ", but " +
             (x.empty() ? std::string("the empty set") : list(x)) +
             " is not a key there, so no constraint enforces it.";
    } else {
      text =
          "The tables keep it, but only through a dependency whose left side "
          "is not a key of its table, so no constraint enforces it.";
    }
    text += x.empty()
                ? " The view holds a row of the number of values of each "
                  "attribute of the right side when "
                : " The view lists the values of " + list(x) + " on which ";
    text += from.size() == 1 ? "the table" : "the join of the tables";
    text += " holds more than one value of " + list(check.counted) + ".";
    if (from.size() > 1 && !facts.lossless) {
      text +=
          " The join of the tables is lossy: it can hold rows that no stored "
          "relation had, so the view may list values that no relation broke. "
          "fdpreserve-explain --repair gives components whose join is "
          "lossless.";
    }
    comment(text);
    out << "-- Keep it empty: in CI or a scheduled job, check that\n"
           "--   SELECT count(*) FROM fd_violations_line_"
        << line << ";\n-- gives 0.\n";
    if (shared) {
      selectFromJoined(line, x, check.counted);
    } else {
      select(line, x, check.counted, from);
    }
  }

  // The shared view of the join of every table, with every column. Each
  // step carries the columns of the step before as step.*, so that the view
  // names each column once and its length stays that of the tables.
  void joinedTables() {
    sharedWritten = true;
    out << '\n';
    comment(std::string("The join of every table, which the views from here "
                        "on read instead of joining the tables each: ") +
            "their own joins would make this script grow with the number of "
            "such views times the " +
            std::to_string(allColumns) + " columns of the tables.");
    out << "CREATE VIEW " << kJoinedTables << " AS\n";
    const std::vector<int>& from = facts.tables.components;
    const int end = static_cast<int>(from.size());
    std::string previous;  // the step that holds every column read before
    carriedIn = &previous;
    std::vector<int> fresh;
    for (int begin = 0;;) {
      const bool last = end - begin <= kStepTables;
      const int stop =
          last ? end
               : begin + (previous.empty() ? kStepTables : kStepTables - 1);
      fresh.clear();
      const std::vector<std::string> joins =
          stepJoins(from, begin, stop, &fresh);
      if (!last) {
        out << (previous.empty() ? "WITH " : ",\n") << "step" << stop
            << " AS MATERIALIZED (\n  ";
      } else if (!previous.empty()) {
        out << '\n';
      }
      out << "SELECT DISTINCT ";
      const char* separator = "";
      if (!previous.empty()) {
        out << previous << ".*";
        separator = ", ";
      }
      for (int a : fresh) {
        out << separator << column(a) << " AS " << quotedIdentifier(columns[a]);
        separator = ", ";
      }
      out << '\n';
      fromAndWhere(previous, from, begin, stop, joins, last ? "" : "  ");
      if (last) break;
      out << ')';
      for (int a : fresh) inCarried[a] = 1;
      previous = "step" + std::to_string(stop);
      begin = stop;
    }
    out << ";\n";
    for (int a : touched) {
      inCarried[a] = 0;
      sourceOf[a].clear();
    }
    touched.clear();
    carriedIn = nullptr;
  }

  // The view of a dependency on the shared view of the join.
  void selectFromJoined(const std::string& line, std::span<const int> x,
                        std::span<const int> counted) {
    out << "CREATE VIEW fd_violations_line_" << line << " AS\n";
    groupedFrom(kJoinedTables, x, counted);
  }

  // grouped on the rows of one table or view, source, which holds every
  // attribute of x and counted.
  void groupedFrom(const std::string& source, std::span<const int> x,
                   std::span<const int> counted) {
    for (int a : x) sourceOf[a] = source;
    for (int a : counted) sourceOf[a] = source;
    grouped(x, counted, [&](const char* indent) {
      out << indent << "FROM " << source << '\n';
    });
    for (int a : x) sourceOf[a].clear();
    for (int a : counted) sourceOf[a].clear();
  }

  // The SELECT that groups the rows that writeFrom(indent) reads by x and
  // keeps the groups with more than one value of some attribute of
  // counted, or with x empty, the counts of those values when one is more
  // than 1.
  template <typename WriteFrom>
  void grouped(std::span<const int> x, std::span<const int> counted,
               WriteFrom&& writeFrom) {
    if (x.empty()) {
      out << "SELECT * FROM (\n  SELECT ";
      const char* separator = "";
      for (int a : counted) {
        out << separator << "COUNT(DISTINCT " << column(a) << ") AS "
            << quotedIdentifier(columns[a]);
        separator = ", ";
      }
      out << '\n';
      writeFrom("  ");
      out << ") AS counts\nWHERE ";
      separator = "";
      for (int a : counted) {
        out << separator << quotedIdentifier(columns[a]) << " > 1";
        separator = " OR ";
      }
      out << ";\n";
      return;
    }
    out << "SELECT ";
    const char* separator = "";
    for (int a : x) {
      out << separator << column(a) << " AS " << quotedIdentifier(columns[a]);
      separator = ", ";
    }
    out << '\n';
    writeFrom("");
    out << "GROUP BY ";
    separator = "";
    for (int a : x) {
      out << separator << column(a);
      separator = ", ";
    }
    out << "\nHAVING ";
    separator = "";
    for (int a : counted) {
      out << separator << "COUNT(DISTINCT " << column(a) << ") > 1";
      separator = "\n    OR ";
    }
    out << ";\n";
  }

  // The view: the join of the tables from, grouped by x, with more than
  // one value of some attribute of counted.
  void select(const std::string& line, std::span<const int> x,
              std::span<const int> counted, const std::vector<int>& from) {
    const int end = static_cast<int>(from.size());
    out << "CREATE VIEW fd_violations_line_" << line << " AS\n";
    if (end == 1) {
      // One table: no join, and no walk of its columns, which for many
      // dependencies inside one wide table would cost each its width.
      groupedFrom(tableName(from[0]), x, counted);
      return;
    }
    std::string previous;
    const int begin = joinSteps(from, x, counted, previous);
    const std::vector<std::string> joins = stepJoins(from, begin, end);
    grouped(x, counted, [&](const char* indent) {
      fromAndWhere(previous, from, begin, end, joins, indent);
    });
    forgetSources();
  }

  // Writes the steps that join the tables from up to the last few, the
  // WITH clause of the view: a join of more than kStepTables tables is a
  // chain of steps, each the distinct rows of the step before joined with
  // kStepTables - 1 tables more, keeping only the attributes that later
  // tables or the end need: x and counted. Sets previous to the last step,
  // or leaves it empty, and
  // returns the first table that the end joins to it.
  int joinSteps(const std::vector<int>& from, std::span<const int> x,
                std::span<const int> counted, std::string& previous) {
    const int end = static_cast<int>(from.size());
    touched.clear();
    for (int k = 0; k < end; ++k) {
      for (int a : input.component(from[k])) {
        if (lastUse[a] == -1) touched.push_back(a);
        lastUse[a] = k;
      }
    }
    for (int a : x) lastUse[a] = end;
    for (int a : counted) lastUse[a] = end;
    int begin = 0;
    while (end - begin > kStepTables) {
      const int stop =
          begin + (previous.empty() ? kStepTables : kStepTables - 1);
      const std::vector<std::string> joins = stepJoins(from, begin, stop);
      const std::string step = "step" + std::to_string(stop);
      out << (previous.empty() ? "WITH " : ",\n") << step
          << " AS MATERIALIZED (\n  SELECT DISTINCT ";
      const char* separator = "";
      std::vector<int> carried;
      for (int a : touched) {
        if (sourceOf[a].empty()) continue;
        if (lastUse[a] >= stop) {
          out << separator << column(a) << " AS "
              << quotedIdentifier(columns[a]);
          separator = ", ";
          carried.push_back(a);
        }
        sourceOf[a].clear();
      }
      // No attribute name holds a comma.
      if (carried.empty()) out << "1 AS \"nonempty,\"";
      out << '\n';
      fromAndWhere(previous, from, begin, stop, joins, "  ");
      out << ')';
      for (int a : carried) sourceOf[a] = step;
      previous = step;
      begin = stop;
    }
    if (!previous.empty()) out << '\n';
    return begin;
  }

  // Sets back what joinSteps marked.
  void forgetSources() {
    for (int a : touched) {
      lastUse[a] = -1;
      sourceOf[a].clear();
    }
    touched.clear();
  }

  // The equalities that join the tables from[begin, stop) to what is read
  // already; each attribute not read yet is read from the first of them
  // that holds it.
  std::vector<std::string> stepJoins(const std::vector<int>& from, int begin,
                                     int stop,
                                     std::vector<int>* fresh = nullptr) {
    std::vector<std::string> joins;
    for (int k = begin; k < stop; ++k) {
      const std::string table = tableName(from[k]);
      for (int a : input.component(from[k])) {
        if (sourceOf[a].empty()) {
          sourceOf[a] = table;
          if (fresh != nullptr) {
            fresh->push_back(a);
            touched.push_back(a);
          }
        } else {
          joins.push_back(column(a) + " = " + table + "." +
                          quotedIdentifier(columns[a]));
        }
      }
    }
    return joins;
  }

  void fromAndWhere(const std::string& previous, const std::vector<int>& from,
                    int begin, int stop, const std::vector<std::string>& joins,
                    const char* indent) {
    out << indent << "FROM ";
    const char* separator = "";
    if (!previous.empty()) {
      out << previous;
      separator = ", ";
    }
    for (int k = begin; k < stop; ++k) {
      out << separator << tableName(from[k]);
      separator = ", ";
    }
    out << '\n';
    separator = "WHERE ";
    for (const std::string& join : joins) {
      out << indent << separator << join << '\n';
      separator = "  AND ";
    }
  }

  const Input& input;
  const SqlFacts& facts;
  ChunkedWriter& out;
  std::vector<std::string> columns;
  std::vector<std::string> shown;
  // By attribute, while a view is written: what it is read from, a table
  // or a step, or empty; and the index of the last table of the view that
  // holds it, the number of tables when the view needs it at the end, or -1.
  std::vector<std::string> sourceOf;
  std::vector<int> lastUse;
  std::vector<int> touched;  // the attributes of the tables joined
  // While the shared view of the join is written: the step that holds
  // every column read before the current one, and by attribute whether it
  // is one of them.
  const std::string* carriedIn = nullptr;
  std::vector<char> inCarried;
  // The columns that the views of the join of every table may still name
  // in their own joins, the columns of every table, and whether the shared
  // view of their join is written.
  long joinedLeft;
  long allColumns = 0;
  bool sharedWritten = false;
};

}  // namespace

std::string tableName(int component) {
  std::string name = "r";
  name += std::to_string(component + 1);
  return name;
}

std::string quotedIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string> columnNames(const Input& input) {
  std::vector<std::string> names(input.names().size());
  std::vector<char> named(input.names().size(), 0);
  // Kept names, lowered, for the look-up of a clash.
  std::set<std::string> kept;
  int place = 0;
  for (int j = 0; j < input.componentCount(); ++j) {
    for (int a : input.component(j)) {
      if (named[a]) continue;
      named[a] = 1;
      ++place;
      const std::string& name = input.names().name(a);
      bool keep = holdable(name);
      if (keep) keep = kept.insert(asciiLower(name)).second;
      names[a] =
          keep ? name : std::string("attribute,") += std::to_string(place);
    }
  }
  return names;
}

void writeSql(const Input& input, const SqlFacts& facts, std::ostream& stream) {
  assert(facts.keys.size() == facts.tables.components.size());
  assert(static_cast<int>(facts.checks.size()) == input.dependencyCount());
  ChunkedWriter out(stream);
  SqlWriter writer(input, facts, out);
  writer.header();
  writer.tables();
  writer.views();
}
