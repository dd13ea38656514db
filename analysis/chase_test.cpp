#include "analysis/chase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/projected_closure.h"
#include "tests/schema.h"

namespace {

// Chases the components of test under its F.
struct Chased {
  explicit Chased(const Schema& s) : test(s.input), chase(test) {}
  int id(const std::string& name) {
    for (int a = 0; a < test.names().size(); ++a) {
      if (test.names().name(a) == name) return a;
    }
    return -1;
  }
  ProjectedClosure test;
  Chase chase;
};

struct Case {
  const char* what;
  std::string components;
  std::vector<std::string> fds;
  int witness;  // -1 when lossy
};

TEST(ChaseTest, DecidesTheJoinOfTextbookDecompositions) {
  const Case cases[] = {
      {"the shared attribute determines one side", "A,B\nB,C\n", {"B->C"}, 0},
      {"the other side", "A,B\nB,C\n", {"B->A"}, 1},
      {"the shared attribute determines neither", "A,B\nA,C\n", {"B->C"}, -1},
      {"no shared attribute", "A,B\nC,D\n", {"A->B", "C->D"}, -1},
      {"no dependencies", "A,B\nB,C\n", {}, -1},
      {"one component holds everything", "A\nA,B,C\nB\n", {}, 1},
      {"a chain through three components",
       "A,B\nB,C\nC,D\n",
       {"B->C", "C->D"},
       0},
      // Each row gains one column from another, and only the row of A,D
      // ends whole (the classic example of the chase).
      {"five components, a fixpoint of many rounds",
       "A,D\nA,B\nB,E\nC,D,E\nA,E\n",
       {"A->C", "B->C", "C->D", "D,E->C", "C,E->A"},
       2},
      // W lies in no component: both rows agree on it after B->W, and then
      // W->C equates their C.
      {"an attribute that only dependencies name",
       "A,B\nB,C\n",
       {"B->W", "W->C"},
       0},
      {"a dependency with an empty left side", "A\nC\n", {"->C"}, 0},
      {"an empty left side that no row is whole on", "A\nC\n", {"->B"}, -1},
      // The rows agree on A and so share a D symbol, which is not
      // distinguished; D->C then equates their C.
      {"agreement on a symbol that is not distinguished",
       "A,B\nA,C\nD\n",
       {"A->D", "D->C"},
       -1},
      {"a row made whole by such an agreement",
       "A,B\nA,C\n",
       {"A->D", "D->C"},
       0},
      {"no components", "", {"A->B"}, -1},
      // B follows from nothing and lies in R1: every row is 0 there. Then
      // B,D->A gives R2 A, and A,C->D gives R3 D. No row grows whole by
      // the closures cut to components alone, so the chase must count
      // B in R3's row from the start.
      {"rows made whole together, through a column that follows from "
       "nothing",
       "A,B,D\nC,D\nA,C,E\n",
       {"B,D->A", "A,C->D", "->B"},
       2},
  };
  for (const Case& c : cases) {
    Schema s(c.components, c.fds);
    Chased chased(s);
    EXPECT_EQ(chased.chase.witness(), c.witness) << c.what;
    EXPECT_EQ(chased.chase.lossless(), c.witness != -1) << c.what;
  }
}

// The final tableau of a lossy join: every row is 0 on its component, each
// symbol not distinguished is named after the first row that holds it.
TEST(ChaseTest, RenamesTheFinalTableau) {
  Schema s("A,B\nA,C\n", {"A->D"});
  Chased chased(s);
  ASSERT_FALSE(chased.chase.lossless());
  const int a = chased.id("A"), b = chased.id("B"), c = chased.id("C"),
            d = chased.id("D");
  EXPECT_EQ(chased.chase.rowCount(), 2);
  EXPECT_TRUE(chased.chase.inUniverse(a));
  EXPECT_FALSE(chased.chase.inUniverse(d));
  const std::vector<int> row0 = {
      chased.chase.value(0, a), chased.chase.value(0, b),
      chased.chase.value(0, c), chased.chase.value(0, d)};
  const std::vector<int> row1 = {
      chased.chase.value(1, a), chased.chase.value(1, b),
      chased.chase.value(1, c), chased.chase.value(1, d)};
  EXPECT_EQ(row0, (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(row1, (std::vector<int>{0, 2, 0, 1}));
}

// A column that follows from nothing costs one step, whatever the number
// of rows: k one-attribute components under m dependencies ->dj spend a
// step for each row's one cell and one for each column dj, and nothing
// more, since no dependency is left to apply.
TEST(ChaseTest, AColumnThatFollowsFromNothingCostsOneStep) {
  constexpr int k = 300, m = 200;
  std::string components;
  std::vector<std::string> fds;
  for (int i = 0; i < k; ++i) components += "c" + std::to_string(i) + "\n";
  for (int j = 0; j < m; ++j) fds.push_back("->d" + std::to_string(j));
  Schema s(components, fds);
  ProjectedClosure test(s.input);
  Chase enough(test, Budget(k + m));
  EXPECT_TRUE(enough.decided());
  EXPECT_FALSE(enough.lossless());
  EXPECT_EQ(enough.value(k - 1, test.attributeCount() - 1), 1);
  EXPECT_FALSE(Chase(test, Budget(k + m - 1)).decided());
}

// A chase that runs out of budget, at any point, decides nothing and still
// tells its rows, their components and the universe, by the definitions:
// one row per component, in order, and the attributes the components hold.
TEST(ChaseTest, AnUndecidedChaseStillTellsItsRows) {
  Schema s("A,B\nC\nD,E\n", {"->X", "->Y", "A->C", "C->D"});
  ProjectedClosure test(s.input);
  for (std::uint64_t units = 0; units < 12; ++units) {
    Chase chase(test, Budget(units));
    if (chase.decided()) continue;
    EXPECT_FALSE(chase.lossless()) << units;
    EXPECT_EQ(chase.witness(), -1);
    ASSERT_EQ(chase.rowCount(), 3) << units;
    for (int r = 0; r < 3; ++r) EXPECT_EQ(chase.component(r), r);
    for (int a = 0; a < test.attributeCount(); ++a) {
      const std::string name(test.names().name(a));
      EXPECT_EQ(chase.inUniverse(a), name != "X" && name != "Y") << name;
    }
  }
  EXPECT_FALSE(Chase(test, Budget(0)).decided());
}

}  // namespace
