// The SQL script of explain --sql, run in real databases: SQLite in memory
// and a PostgreSQL server. On every schema the script loads, its tables are
// the components with their columns, every candidate key (found by brute
// force) refuses two rows that agree on it, a relation that satisfies every
// dependency loads and leaves every view empty when the join is lossless,
// and the two rows that show a dependency lost load and show in its view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/budget.h"
#include "explain/explain.h"
#include "explain/sql_output.h"
#include "io/reader.h"
#include "tests/join_oracle.h"
#include "tests/occurrences.h"
#include "tests/oracle.h"
#include "tests/random_inputs.h"
#include "tests/random_schema.h"
#include "tests/sql_database.h"

namespace {

std::string scriptOf(const std::string& text, const std::string& source,
                     std::uint64_t budget = Budget::kDefault,
                     long mostJoinedColumns = kMostJoinedColumns) {
  std::istringstream in(text);
  std::ostringstream out;
  ExplainOptions options;
  options.sql = true;
  options.source = source;
  options.budget = budget;
  options.mostJoinedColumns = mostJoinedColumns;
  EXPECT_EQ(explain(in, out, options), 0);
  return out.str();
}

bool contains(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool within(const Names& part, const Names& whole) {
  return std::all_of(part.begin(), part.end(),
                     [&](const std::string& a) { return contains(whole, a); });
}

// The candidate keys of the component under f, by trying every subset
// smallest first.
std::vector<Names> keysByDefinition(const Names& component,
                                    const std::vector<Fd>& f) {
  const int n = static_cast<int>(component.size());
  std::vector<unsigned> found;
  std::vector<Names> keys;
  for (int size = 0; size <= n; ++size) {
    for (unsigned m = 0; m < (1u << n); ++m) {
      if (__builtin_popcount(m) != size) continue;
      if (std::any_of(found.begin(), found.end(),
                      [&](unsigned k) { return (k & m) == k; })) {
        continue;
      }
      Names x;
      for (int i = 0; i < n; ++i) {
        if (m >> i & 1) x.push_back(component[i]);
      }
      if (within(component, closureByDefinition(x, f))) {
        found.push_back(m);
        keys.push_back(x);
      }
    }
  }
  return keys;
}

// The attributes that the components derive from x: closures under f cut
// to each component, until nothing changes.
Names derivedByComponents(Names z, const std::vector<Names>& components,
                          const std::vector<Fd>& f) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const Names& r : components) {
      Names part;
      for (const std::string& a : z) {
        if (contains(r, a)) part.push_back(a);
      }
      for (const std::string& a : closureByDefinition(part, f)) {
        if (contains(r, a) && !contains(z, a)) {
          z.push_back(a);
          changed = true;
        }
      }
    }
  }
  return z;
}

// A schema as the tool reads it, in names, with what the definitions say
// of it.
struct Facts {
  explicit Facts(const std::string& text) {
    std::istringstream in(text);
    input = readInput(in);
    const NameTable& ids = input.names();
    auto names = [&](std::span<const int> attributes) {
      Names out;
      for (int a : attributes) out.push_back(ids.name(a));
      return out;
    };
    std::set<std::set<std::string>> seen;
    for (int j = 0; j < input.componentCount(); ++j) {
      components.push_back(names(input.component(j)));
      for (const std::string& a : components.back()) stored.insert(a);
      if (seen.insert({components.back().begin(), components.back().end()})
              .second) {
        tables.push_back(j);
      }
    }
    for (int i = 0; i < input.dependencyCount(); ++i) {
      f.push_back({names(input.left(i)), names(input.right(i))});
      lines.push_back(input.dependencyLine(i).number);
    }
    for (int a = 0; a < ids.size(); ++a) universe.push_back(ids.name(a));
    for (int j : tables) {
      const std::vector<Names> found = keysByDefinition(components[j], f);
      keys.push_back(found);
      for (const Names& key : found)
        keyDependencies.push_back({key, components[j]});
    }
    lossless = !components.empty() && losslessByChase(components, f);
    columns = columnNames(input);
  }

  std::string column(const std::string& name) const {
    return columns[input.names().find(name)];
  }

  // The view of dependency i, or empty when the tables cannot check it or
  // their keys enforce it.
  std::string view(int i) const {
    const auto& [x, y] = f[i];
    if (within(y, closureByDefinition(x, keyDependencies))) return "";
    if (!std::all_of(x.begin(), x.end(),
                     [&](const std::string& a) { return stored.count(a); })) {
      return "";
    }
    if (!std::any_of(y.begin(), y.end(), [&](const std::string& a) {
          return stored.count(a) && !contains(x, a);
        })) {
      return "";
    }
    return std::string("fd_violations_line_") += std::to_string(lines[i]);
  }

  // Whether dependency i's view reads one table alone: one component holds
  // its left side and the attributes of its right side that tables hold.
  bool readsOneTable(int i) const {
    Names needed = f[i].first;
    for (const std::string& a : f[i].second) {
      if (stored.count(a)) needed.push_back(a);
    }
    return std::any_of(components.begin(), components.end(),
                       [&](const Names& r) { return within(needed, r); });
  }

  Input input;
  std::vector<Names> components;
  std::vector<int> tables;  // the first component of each distinct set
  std::vector<std::vector<Names>> keys;  // by table
  std::vector<Fd> keyDependencies;
  std::vector<Fd> f;
  std::vector<std::size_t> lines;
  std::set<std::string> stored;
  Names universe;
  bool lossless = false;
  std::vector<std::string> columns;
};

std::string literal(int value) {
  std::string text(1, '\'');
  text += std::to_string(value);
  return text += '\'';
}

// INSERT statements for the rows projected onto every table.
std::string inserts(const Facts& facts, const Relation& rows) {
  std::string sql;
  for (int j : facts.tables) {
    const Names& r = facts.components[j];
    const Relation projected = project(rows, r);
    if (projected.empty()) continue;
    sql += "INSERT INTO " + tableName(j) + " VALUES ";
    const char* separator = "";
    for (const Row& row : projected) {
      sql += separator;
      sql += '(';
      const char* comma = "";
      for (const std::string& a : r) {
        sql += comma + literal(row.at(a));
        comma = ", ";
      }
      sql += ')';
      separator = ", ";
    }
    sql += ";\n";
  }
  return sql;
}

int countOf(SqlDatabase& db, const std::string& view) {
  return std::stoi(db.query("SELECT count(*) FROM " + view).at(0).at(0));
}

std::string asciiLower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Random rows over every name, made to satisfy every dependency by the
// chase: rows that agree on a left side take the smaller of their values on
// the right side, in the whole column.
Relation satisfyingRelation(const Facts& facts, std::mt19937& rng) {
  Relation rows(1 + rng() % 6);
  for (Row& row : rows) {
    for (const std::string& a : facts.universe)
      row[a] = static_cast<int>(rng() % 3);
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [x, y] : facts.f) {
      for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t s = r + 1; s < rows.size(); ++s) {
          if (!std::all_of(x.begin(), x.end(), [&](const std::string& a) {
                return rows[r][a] == rows[s][a];
              })) {
            continue;
          }
          for (const std::string& a : y) {
            const int from = std::max(rows[r][a], rows[s][a]);
            const int to = std::min(rows[r][a], rows[s][a]);
            if (from == to) continue;
            for (Row& row : rows) {
              if (row[a] == from) row[a] = to;
            }
            changed = true;
          }
        }
      }
    }
  }
  return rows;
}

// With mostJoinedColumns 0, every view of the join of every table reads
// the shared view of that join.
void checkCase(SqlDatabase& db, const std::string& text, std::mt19937& rng,
               const std::string& source, long mostJoinedColumns) {
  SCOPED_TRACE(testing::Message() << db.name() << " on the input:\n" << text);
  const Facts facts(text);
  const std::string script =
      scriptOf(text, source, Budget::kDefault, mostJoinedColumns);
  SCOPED_TRACE("the script:\n" + script);
  db.reset();
  ASSERT_EQ(db.run(script), "");

  // The tables, with their columns in the components' order.
  std::vector<std::string> tables;
  for (int j : facts.tables) tables.push_back(tableName(j));
  std::sort(tables.begin(), tables.end());
  ASSERT_EQ(db.tables(), tables);
  for (int j : facts.tables) {
    std::vector<std::string> expected;
    std::set<std::string> folded;
    for (const std::string& a : facts.components[j]) {
      expected.push_back(facts.column(a));
      EXPECT_TRUE(folded.insert(asciiLower(expected.back())).second);
      const bool plain =
          !a.empty() && a.size() < 20 &&
          std::all_of(a.begin(), a.end(),
                      [](char c) { return c >= ' ' && c < 0x7F; }) &&
          std::none_of(facts.universe.begin(), facts.universe.end(),
                       [&](const std::string& b) {
                         return b != a && asciiLower(b) == asciiLower(a);
                       }) &&
          a != "xmin";
      if (plain) {
        EXPECT_EQ(expected.back(), a);
      }
    }
    EXPECT_EQ(db.columns(tableName(j)), expected) << tableName(j);
  }

  // Every candidate key refuses a second row that agrees with the first on
  // it alone; rows that differ everywhere are taken.
  for (std::size_t t = 0; t < facts.tables.size(); ++t) {
    const int j = facts.tables[t];
    const Names& r = facts.components[j];
    const std::string name = tableName(j);
    auto row = [&](const Names& zeros) {
      std::string values;
      for (const std::string& a : r) {
        values += values.empty() ? "(" : ", ";
        values += contains(zeros, a) ? "'0'" : "'1'";
      }
      return "INSERT INTO " + name + " VALUES " + values + ");";
    };
    const bool oneRow =
        std::any_of(facts.keys[t].begin(), facts.keys[t].end(),
                    [](const Names& key) { return key.empty(); });
    ASSERT_EQ(db.run(row(r)), "");
    EXPECT_EQ(db.run(row({})).empty(), !oneRow) << name;
    ASSERT_EQ(db.run("DELETE FROM " + name + ";"), "");
    for (const Names& key : facts.keys[t]) {
      if (key.empty() || key.size() == r.size()) continue;
      ASSERT_EQ(db.run(row(r)), "");
      EXPECT_NE(db.run(row(key)), "")
          << name << " takes two rows that agree on a key of " << key.size()
          << " attributes";
      ASSERT_EQ(db.run("DELETE FROM " + name + ";"), "");
    }
  }

  // A view for every dependency that the keys do not enforce and the
  // tables can check.
  std::set<std::string> views;
  for (std::size_t i = 0; i < facts.f.size(); ++i) {
    const std::string view = facts.view(static_cast<int>(i));
    if (!view.empty()) views.insert(view);
  }
  if (script.find(std::string("CREATE VIEW ") + kJoinedTables) !=
      std::string::npos) {
    EXPECT_LT(mostJoinedColumns, kMostJoinedColumns);
    views.insert(kJoinedTables);
  }
  EXPECT_EQ(db.views(), std::vector<std::string>(views.begin(), views.end()));

  // A relation that satisfies every dependency loads; no view of one table
  // lists anything, nor any view when the join is lossless.
  for (int round = 0; round < 3; ++round) {
    const Relation rows = satisfyingRelation(facts, rng);
    ASSERT_TRUE(satisfies(rows, facts.f));
    db.reset();
    ASSERT_EQ(db.run(script), "");
    ASSERT_EQ(db.run(inserts(facts, rows)), "");
    for (std::size_t i = 0; i < facts.f.size(); ++i) {
      const std::string view = facts.view(static_cast<int>(i));
      if (view.empty()) continue;
      if (facts.lossless || facts.readsOneTable(static_cast<int>(i))) {
        EXPECT_EQ(countOf(db, view), 0) << view;
      }
    }
  }

  // The two rows that agree exactly on what the components derive from a
  // lost dependency's left side load, and its view lists them when a table
  // holds an attribute on which they differ.
  // (Lost by the projections, on schemas small enough to project.)
  const std::optional<std::vector<bool>> kept =
      preservedByDefinition(facts.components, facts.f);
  for (std::size_t i = 0; i < facts.f.size(); ++i) {
    const auto& [x, y] = facts.f[i];
    const Names z = derivedByComponents(x, facts.components, facts.f);
    if (kept) {
      ASSERT_EQ((*kept)[i], within(y, z));
    }
    if (within(y, z)) continue;
    Row first;
    Row second;
    for (const std::string& a : facts.universe) {
      first[a] = 0;
      second[a] = contains(z, a) ? 0 : 1;
    }
    db.reset();
    ASSERT_EQ(db.run(script), "");
    ASSERT_EQ(db.run(inserts(facts, {first, second})), "");
    const std::string view = facts.view(static_cast<int>(i));
    const bool seen =
        std::any_of(y.begin(), y.end(), [&](const std::string& a) {
          return !contains(z, a) && facts.stored.count(a);
        });
    if (seen && !view.empty()) {
      EXPECT_GE(countOf(db, view), 1) << view;
    } else {
      EXPECT_TRUE(!seen || !std::all_of(x.begin(), x.end(),
                                        [&](const std::string& a) {
                                          return facts.stored.count(a);
                                        }))
          << "no view for a lost dependency the tables can show";
    }
  }
}

class SqlTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "SQLite") {
      db = openSqlite();
      return;
    }
    std::string why;
    db = openPostgres(why);
    if (db) return;
    if (std::getenv("FDPRESERVE_REQUIRE_POSTGRESQL") != nullptr) {
      FAIL() << "no PostgreSQL server reachable: " << why;
    }
    GTEST_SKIP() << "no PostgreSQL server reachable (" << why
                 << "); docs/testing.md tells how to start one";
  }

  void check(const std::string& text, const std::string& source = "case.txt",
             long mostJoinedColumns = kMostJoinedColumns) {
    checkCase(*db, text, rng, source, mostJoinedColumns);
  }

  std::unique_ptr<SqlDatabase> db;
  std::mt19937 rng{2024};
};

INSTANTIATE_TEST_SUITE_P(Databases, SqlTest,
                         testing::Values("SQLite", "PostgreSQL"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST_P(SqlTest, TextbookSchemas) {
  const char* const cases[] = {
      // A lost dependency between two tables.
      "Customer,Street,Zip\nZip,City\n\nCustomer->Street,City,Zip\n"
      "Street,City->Zip\nZip->City\n",
      // 3NF, not BCNF: Zip -> City holds inside, and Zip is no key.
      "Street,City,Zip\n\nStreet,City->Zip\nZip->City\n",
      // 2NF, not 3NF: a transitive dependency inside one table.
      "Emp,Dept,Manager\n\nEmp->Dept\nDept->Manager\n",
      // 1NF: part of a key determines a non-prime attribute.
      "Student,Course,Name,Grade\n\nStudent->Name\nStudent,Course->Grade\n",
      // A lossy join, and the same component twice in another order.
      "A,B\nC,B\nB,A\n\nA->C\nC->A\n",
      // Empty sides, a key that is the empty set, and a name in no table.
      "A,B\nB,C\n\n->A\nA->B\nB->Q\nQ->C\n",
      // A dependency kept across tables, but not by their keys.
      "A,B,C\nC,D\n\nA->B\nB->C\nC->D\nA,B->D\n",
      // Nothing at all, and dependencies without a component.
      "",
      "\nA->B\n->C\n",
  };
  for (const char* text : cases) check(text);
}

TEST_P(SqlTest, BundledExamples) {
  for (const auto& entry :
       std::filesystem::directory_iterator(FDPRESERVE_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    check(std::string(std::istreambuf_iterator<char>(file), {}));
  }
}

// Names that SQL cannot hold as they stand, and names that only its
// quoting holds: quotes, blanks, case twins, comment starts, a backslash.
TEST_P(SqlTest, OddNames) {
  const std::string nul("a\0b", 3);
  const std::string longName(70, 'x');
  const std::string longTwin = std::string(63, 'x') + "yy";
  check(",\"q\",it's\nA b,a B, c \n\n->\"q\"\nit's,->A b\n");
  check(nul + ",\xff\xfe,Order\norder,ORDER,xmin,\xc3\x9f\n\n" + nul +
        "->\xff\xfe\norder->xmin\n");
  check(longName + "," + longTwin + ",k\n\nk->" + longName + "\n" + longTwin +
        "->k\n");
  // The input's path, in a comment, may hold a line end and bytes that
  // are not UTF-8 too.
  check("-- x,/* y */,a\\b,:v,a\rb,;\n\n-- x->/* y */\na\\b,:v->a\rb\n",
        "odd\n\xff\rDROP TABLE r1;\n.txt");
}

// Seventy tables around one attribute that is a key of each, more than
// SQLite joins in one SELECT, and four dependencies that no key enforces.
TEST_P(SqlTest, ManyTables) {
  std::string components;
  std::string dependencies;
  for (int j = 0; j < 70; ++j) {
    const std::string a = std::string(1, 'A') += std::to_string(j);
    components += "H," + a + "\n";
    dependencies += "H->" + a + "\n";
  }
  const std::string text = components + "\n" + dependencies +
                           "A0->A1\nA10,A20->A30\n->A5\n->A6,A7\n";
  check(text);
  // The same views on the shared view of the join, written once.
  check(text, "case.txt", 0);
  const std::string script = scriptOf(text, "case.txt", Budget::kDefault, 0);
  EXPECT_EQ(occurrences(script, " FROM r1, "), 1);
  EXPECT_EQ(occurrences(script, "FROM fd_tables_joined\n"), 3);  // not ->A5
}

// Keys cut short by a small budget: the script still loads, says so, and
// has a view for every dependency that the full script has, and more.
TEST_P(SqlTest, KeysCutShort) {
  std::ifstream file(FDPRESERVE_SOURCE_DIR "/examples/orders.txt",
                     std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  db->reset();
  ASSERT_EQ(db->run(scriptOf(text, "orders.txt")), "");
  const std::vector<std::string> full = db->views();
  db->reset();
  const std::string cut = scriptOf(text, "orders.txt", 3);
  EXPECT_NE(cut.find("stopped at its budget of 3 units"), std::string::npos);
  ASSERT_EQ(db->run(cut), "");
  const std::vector<std::string> views = db->views();
  EXPECT_TRUE(
      std::includes(views.begin(), views.end(), full.begin(), full.end()));
  EXPECT_GT(views.size(), full.size());
}

TEST_P(SqlTest, RandomSchemas) {
  const bool postgres = std::string(GetParam()) == "PostgreSQL";
  const int rounds = postgres ? 100 : 300;
  std::mt19937 draw(7);
  RandomInputShape shape;
  shape.pool = {"A", "b c", "\"q\"", "it's", "Ab", "aB"};
  shape.oddBytes = true;
  for (int round = 0; round < rounds; ++round) {
    check(randomInput(draw, shape), "case.txt",
          round % 2 == 0 ? kMostJoinedColumns : 0);
    // Not the cases of a hundred components around two hubs: the natural
    // join of tens of tables, most of them lossy, is what a database cannot
    // do fast on any data; ManyTables has a join of many tables.
    const Case c = randomCase(draw);
    if (c.components.size() <= 8) check(inputText(c));
  }
}

}  // namespace
