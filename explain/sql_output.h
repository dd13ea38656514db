#ifndef FDPRESERVE_EXPLAIN_SQL_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_SQL_OUTPUT_H_

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/design.h"
#include "analysis/enforcement.h"
#include "model/input.h"

// The SQL script of a decomposition, which runs unchanged in SQLite 3.35 or
// later and PostgreSQL 13 or later: a table for each distinct component,
// its candidate keys as constraints, and a view for every dependency that
// the keys do not enforce, listing the left side's values on which the
// dependency is broken.

// The table of the components whose first is component j: r and j + 1,
// as the text output names the component R and j + 1.
std::string tableName(int component);

// By attribute id, the column name of every attribute that a table holds,
// unquoted, and empty for the others. An attribute keeps its name unless
// SQL cannot hold it in both databases: the empty name, a name with a NUL
// byte, one that is not UTF-8, one longer than 63 bytes (PostgreSQL cuts
// longer ones), the name of a PostgreSQL system column (ctid, xmin, cmin,
// xmax, cmax, tableoid), or one that only ASCII case tells from an earlier
// kept name (SQLite ignores that case). Those get "attribute,N", N the
// attribute's place, from 1, in the order the component lines first name
// the attributes; no attribute name holds a comma.
std::vector<std::string> columnNames(const Input& input);

// The identifier as SQL quotes it: in double quotes, each one doubled.
std::string quotedIdentifier(std::string_view name);

// What the script tells, from the analyses of the input.
struct SqlFacts {
  std::string_view source;    // the input's path, or "-" for standard input
  std::uint64_t budget;       // the units each large question could spend
  std::span<const int> lost;  // positions in F, ascending
  bool lossless;
  const Design& design;
  const Tables& tables;
  std::span<const KeySet> keys;  // by table, as its constraints state them
  std::span<const DependencyCheck> checks;  // by dependency
  // The columns that the views of the join of every table may name in
  // their own joins in all.
  long mostJoinedColumns;
};

// The view of the join of every table that the views of such a join read
// once theirs have named mostJoinedColumns columns.
constexpr const char* kJoinedTables = "fd_tables_joined";

// Writes the script, in UTF-8 with LF line ends: comments naming the input,
// its verdicts and the writer, then the tables, then the views. Each view
// of the join of every table joins the tables itself, in steps that keep
// only the columns it needs, while those views have named at most
// facts.mostJoinedColumns columns in all; the later ones read the view
// kJoinedTables, written once before the first of them, so that the
// script's length stays linear in the input's.
void writeSql(const Input& input, const SqlFacts& facts, std::ostream& out);

#endif  // FDPRESERVE_EXPLAIN_SQL_OUTPUT_H_
