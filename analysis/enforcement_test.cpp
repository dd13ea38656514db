#include "analysis/enforcement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "analysis/keys.h"
#include "model/input.h"
#include "tests/schema.h"

namespace {

int id(const Input& input, const std::string& name) {
  const int a = input.names().find(name);
  EXPECT_NE(a, -1) << name;
  return a;
}

std::vector<int> ids(const Input& input,
                     const std::vector<std::string>& names) {
  std::vector<int> out;
  for (const std::string& name : names) out.push_back(id(input, name));
  std::sort(out.begin(), out.end());
  return out;
}

// The candidate keys of every table, as the SQL script states them.
std::vector<KeySet> keysOf(const Input& input, const Tables& tables) {
  std::vector<IdDependency> f;
  for (int i = 0; i < input.dependencyCount(); ++i) {
    f.push_back({{input.left(i).begin(), input.left(i).end()},
                 {input.right(i).begin(), input.right(i).end()}});
  }
  std::vector<KeySet> keys;
  for (int j : tables.components) {
    Budget budget;
    keys.push_back(
        candidateKeys(input.component(j), f, input.names().size(), budget));
  }
  return keys;
}

// One table per distinct set of attributes, in the order first met,
// whatever the order of the line.
TEST(EnforcementTest, OneTablePerDistinctComponent) {
  Schema s("A,B\nC\nB,A\nA,B,C\nC\n", {});
  const Tables tables = tablesOf(s.input);
  EXPECT_EQ(tables.components, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(tables.tableOf, (std::vector<int>{0, 1, 0, 2, 1}));
}

struct Case {
  const char* components;
  std::vector<std::string> fds;
  // By dependency: whether the keys enforce it, and when not, the table
  // (by its first component) whose check reads it alone, or -1.
  std::vector<bool> enforced;
  std::vector<int> table;
};

// Textbook schemas: keys enforce what they imply, across tables too; a
// lost dependency reads the join, a non-key dependency inside a table reads
// that table.
TEST(EnforcementTest, EnforcedByTheKeysAlone) {
  const Case cases[] = {
      {"Customer,Street,Zip\nZip,City\n",
       {"Customer->Street,City,Zip", "Street,City->Zip", "Zip->City"},
       {true, false, true},
       {-1, -1, -1}},
      {"Street,City,Zip\n",
       {"Street,City->Zip", "Zip->City"},
       {true, false},
       {-1, 0}},
      {"Emp,Dept,Manager\n",
       {"Emp->Dept", "Dept->Manager"},
       {true, false},
       {-1, 0}},
      {"A,B,C\nC,D\n",
       {"A->B", "B->C", "C->D", "A,B->D", "B->D"},
       {true, false, true, true, false},
       {-1, 0, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    Schema s(c.components, c.fds);
    const Tables tables = tablesOf(s.input);
    const std::vector<KeySet> keys = keysOf(s.input, tables);
    const std::vector<DependencyCheck> checks = checksOf(s.input, tables, keys);
    ASSERT_EQ(checks.size(), c.enforced.size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
      SCOPED_TRACE(c.fds[i]);
      EXPECT_EQ(checks[i].enforced, c.enforced[i]);
      if (!checks[i].enforced) {
        EXPECT_TRUE(checks[i].checkable);
        EXPECT_EQ(
            checks[i].table == -1 ? -1 : tables.components[checks[i].table],
            c.table[i]);
      }
    }
  }
}

// What no table holds is named, and a left side that a table lacks cannot
// be checked; the right side is counted without what the left side holds.
TEST(EnforcementTest, AttributesNoTableHolds) {
  Schema s("A,B\nB,C\n", {"A->Q,C", "Q->B", "A,B->A,C"});
  const Tables tables = tablesOf(s.input);
  const std::vector<DependencyCheck> checks =
      checksOf(s.input, tables, keysOf(s.input, tables));
  EXPECT_FALSE(checks[0].enforced);
  EXPECT_TRUE(checks[0].checkable);
  EXPECT_EQ(checks[0].unstored, ids(s.input, {"Q"}));
  EXPECT_EQ(checks[0].counted, ids(s.input, {"C"}));
  EXPECT_FALSE(checks[1].enforced);
  EXPECT_FALSE(checks[1].checkable);
  EXPECT_EQ(checks[1].unstored, ids(s.input, {"Q"}));
  EXPECT_FALSE(checks[2].enforced);
  EXPECT_EQ(checks[2].counted, ids(s.input, {"C"}));
}

// The empty key makes its table determine every attribute from nothing;
// another table's non-key dependency from nothing stays unenforced.
TEST(EnforcementTest, EmptyKey) {
  Schema s("A,B\nC,D\n", {"->A", "A->B", "->C"});
  const Tables tables = tablesOf(s.input);
  const std::vector<KeySet> keys = keysOf(s.input, tables);
  ASSERT_EQ(keys[0].keys, (std::vector<std::vector<int>>{{}}));
  const std::vector<DependencyCheck> checks = checksOf(s.input, tables, keys);
  EXPECT_TRUE(checks[0].enforced);
  EXPECT_TRUE(checks[1].enforced);
  EXPECT_FALSE(checks[2].enforced);
}

// On random schemas, enforced is whether the closure of X under the key
// dependencies, taken by a plain fixpoint, holds Y. Many dependencies from
// one attribute, chained through the tables, so that closures end on what
// earlier ones found.
TEST(EnforcementTest, EnforcedIsTheKeyClosure) {
  std::mt19937 random(29);
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G"};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int n = 3 + static_cast<int>(random() % 5);
    const auto some = [&](int most, int least) {
      std::string out;
      const int size = least + static_cast<int>(random() % (most - least + 1));
      for (int k = 0; k < size; ++k) {
        if (k > 0) out += ",";
        out += names[random() % n];
      }
      return out;
    };
    std::string components;
    const int tableCount = 1 + static_cast<int>(random() % 4);
    for (int t = 0; t < tableCount; ++t) components += some(3, 1) + "\n";
    std::vector<std::string> fds;
    const int m = 1 + static_cast<int>(random() % 10);
    for (int i = 0; i < m; ++i) {
      fds.push_back((random() % 4 == 0 ? some(2, 0) : some(1, 1)) + "->" +
                    some(3, 1));
    }
    Schema s(components, fds);
    const Tables tables = tablesOf(s.input);
    const std::vector<KeySet> keys = keysOf(s.input, tables);
    const std::vector<DependencyCheck> checks = checksOf(s.input, tables, keys);
    ASSERT_EQ(checks.size(),
              static_cast<std::size_t>(s.input.dependencyCount()));
    for (int i = 0; i < s.input.dependencyCount(); ++i) {
      SCOPED_TRACE(i);  // dependencies repeated are read once
      std::vector<char> held(s.input.names().size(), 0);
      for (int a : s.input.left(i)) held[a] = 1;
      for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t t = 0; t < keys.size(); ++t) {
          for (const std::vector<int>& key : keys[t].keys) {
            if (!std::all_of(key.begin(), key.end(),
                             [&](int a) { return held[a] != 0; })) {
              continue;
            }
            for (int a : s.input.component(tables.components[t])) {
              if (held[a] == 0) grew = true;
              held[a] = 1;
            }
          }
        }
      }
      const std::span<const int> y = s.input.right(i);
      EXPECT_EQ(checks[i].enforced, std::all_of(y.begin(), y.end(), [&](int a) {
                  return held[a] != 0;
                }));
    }
  }
}

}  // namespace
