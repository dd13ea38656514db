#include "analysis/repair.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/schema.h"

namespace {

using Names = std::vector<std::string>;

struct Planned {
  std::vector<Names> added;
  std::vector<std::vector<int>> mends;
  bool keyAdded;
  Names newAttributes;
  bool originalLossless;
  bool lossless;
};

Planned plan(const Schema& s) {
  Components components(s.input);
  ProjectedClosure test(s.input, components);
  Repair r = planRepair(test, components);
  Planned out{{}, {}, r.keyAdded, {}, r.originalLossless, r.lossless};
  auto names = [&](const std::vector<int>& ids) {
    Names n;
    for (int a : ids) n.push_back(test.names().name(a));
    return n;
  };
  for (const AddedComponent& c : r.added) {
    out.added.push_back(names(c.attributes));
    out.mends.push_back(c.mends);
  }
  out.newAttributes = names(r.newAttributes);
  return out;
}

TEST(RepairTest, AddsNothingToAPreservingLosslessDecomposition) {
  Planned p = plan(Schema("A,B\nB,C\n", {"A->B", "B->C", "A->C"}));
  EXPECT_TRUE(p.added.empty());
  EXPECT_TRUE(p.lossless);
  EXPECT_TRUE(p.originalLossless);
}

// Street,City->Zip is lost; both of its left-side attributes are needed.
TEST(RepairTest, MendsALostDependencyWithItsSides) {
  Planned p = plan(Schema(
      "Order,Customer,OrderDate\nOrder,Product,Quantity\nProduct,UnitPrice\n"
      "Customer,Street,Zip\nZip,City\n",
      {"Order->Customer,OrderDate", "Order,Product->Quantity",
       "Product->UnitPrice", "Customer->Street,City,Zip", "Street,City->Zip",
       "Zip->City"}));
  EXPECT_EQ(p.added, (std::vector<Names>{{"Street", "City", "Zip"}}));
  EXPECT_EQ(p.mends, (std::vector<std::vector<int>>{{4}}));
  EXPECT_FALSE(p.keyAdded);
  EXPECT_TRUE(p.lossless);
}

// A,C,D->B needs only A on its left, and A->B is then preserved already.
TEST(RepairTest, ReducesTheLeftSideAndSkipsWhatIsMendedAlready) {
  Planned p = plan(Schema("A,C,D\nB\n", {"A,C,D->B", "A->B"}));
  EXPECT_EQ(p.added, (std::vector<Names>{{"A", "B"}}));
  EXPECT_EQ(p.mends, (std::vector<std::vector<int>>{{0, 1}}));
}

// Only the missing part of the right side goes into the component, and the
// two dependencies with the left side A share one.
TEST(RepairTest, MergesComponentsOfOneLeftSide) {
  Planned p = plan(Schema("A,B\nC,D\n", {"A->B,C", "A->D"}));
  EXPECT_EQ(p.added, (std::vector<Names>{{"A", "C", "D"}}));
  EXPECT_EQ(p.mends, (std::vector<std::vector<int>>{{0, 1}}));
}

// The component added for E->A,B also mends A->C, through B,C: the one
// added first for A->C is dropped.
TEST(RepairTest, DropsWhatLaterComponentsMakeUnnecessary) {
  Planned p = plan(Schema("B,C\n", {"A->C", "E->A,B", "A->B", "B->C"}));
  EXPECT_EQ(p.added, (std::vector<Names>{{"E", "A", "B"}}));
  EXPECT_EQ(p.mends, (std::vector<std::vector<int>>{{0, 1, 2}}));
  EXPECT_TRUE(p.lossless);
}

TEST(RepairTest, AddsAKeyWhenTheJoinIsLossy) {
  // Preserving, but the two components share nothing.
  Planned p = plan(Schema("A,B\nC,D\n", {"A->B", "C->D"}));
  EXPECT_EQ(p.added, (std::vector<Names>{{"A", "C"}}));
  EXPECT_TRUE(p.keyAdded);
  EXPECT_FALSE(p.originalLossless);
  EXPECT_TRUE(p.newAttributes.empty());
  EXPECT_TRUE(p.lossless);

  // Lossless at first, but mending C->D brings in two attributes that no
  // component held.
  Planned q = plan(Schema("A,B\n", {"A->B", "C->D"}));
  EXPECT_EQ(q.added, (std::vector<Names>{{"C", "D"}, {"A", "C"}}));
  EXPECT_TRUE(q.keyAdded);
  EXPECT_TRUE(q.originalLossless);
  EXPECT_EQ(q.newAttributes, (Names{"C", "D"}));
  EXPECT_TRUE(q.lossless);
}

TEST(RepairTest, MendsAndKeysTogether) {
  Planned p = plan(Schema("Employee,Name\nName,Department\nProject,Budget\n",
                          {"Employee->Name,Department", "Project->Budget"}));
  EXPECT_EQ(p.added, (std::vector<Names>{{"Employee", "Department"},
                                         {"Employee", "Project"}}));
  EXPECT_EQ(p.mends, (std::vector<std::vector<int>>{{0}, {}}));
  EXPECT_TRUE(p.keyAdded);
  EXPECT_TRUE(p.lossless);
}

TEST(RepairTest, HandlesNoComponents) {
  Planned empty = plan(Schema("", {}));
  EXPECT_TRUE(empty.added.empty());
  EXPECT_FALSE(empty.lossless);

  Planned one = plan(Schema("", {"A->B"}));
  EXPECT_EQ(one.added, (std::vector<Names>{{"A", "B"}}));
  EXPECT_TRUE(one.lossless);
}

}  // namespace
