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

Planned plan(const Schema& s, std::size_t room = kMostReachBytes) {
  Components components(s.input);
  ProjectedClosure test(s.input, components);
  Repair r = planRepair(test, components, Budget::kDefault, room);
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

// With no component read, E->C and A->E are mended by {E,C} and {A,E},
// and A->C holds through both. Given E, each later left side below
// derives C from it in {E,C} alone: its derivation does not take E up
// from A again, whether it is tested itself (with no room for what tests
// reached) or found from what the test of A->C or E->C reached.
TEST(RepairTest, DerivesFromTheWholeLeftSideOfALaterDependency) {
  for (const char* left : {"A,E", "E,A", "A,E,G", "G,A,E", "A,G,E,H"}) {
    for (std::size_t room : {std::size_t{0}, kMostReachBytes}) {
      SCOPED_TRACE(std::string(left) + ", room " + std::to_string(room));
      Planned p =
          plan(Schema("", {"E->C", "A->E", "A->C", std::string(left) + "->C"}),
               room);
      ASSERT_GE(p.added.size(), 2u);
      EXPECT_EQ(p.added[0], (Names{"E", "C"}));
      EXPECT_EQ(p.added[1], (Names{"A", "E"}));
      EXPECT_EQ(p.mends[0], (std::vector<int>{0, 2, 3}));
      EXPECT_EQ(p.mends[1], (std::vector<int>{1, 2}));
    }
  }
}

// Many lost dependencies with one reduced left side grow one component,
// in the order of F, whichever other left side comes between them and
// whatever part of their right sides the components hold already: with
// components c0.. of one attribute and dependencies ->d_j and A->e_j that no
// component holds, the ->d_j are mended by {d0, d1, ..} and the A->e_j by
// {A, e0, ..}. The test of every dependency takes in the d_j, which follow
// from nothing, through the first, which so mends them all; the key is
// every attribute that nothing derives.
TEST(RepairTest, GrowsOneComponentForEachReducedLeftSide) {
  struct Case {
    int components;
    int empty;     // ->d_j
    int fromA;     // A->e_j, after every other ->d_j
    bool heldToo;  // ->d_j,c0 asks for c0 too, which a component holds
  };
  const Case cases[] = {{1, 1, 0, false}, {3, 5, 0, false},  {2, 70, 0, false},
                        {4, 6, 3, false}, {2, 80, 40, true}, {5, 3, 8, true}};
  for (const Case& c : cases) {
    std::string block;
    for (int i = 0; i < c.components; ++i) {
      block += "c" + std::to_string(i) + "\n";
    }
    std::vector<std::string> lines;
    Names d, e{"A"}, key;
    std::vector<int> mendsE;
    int fromA = 0;
    for (int j = 0; j < c.empty; ++j) {
      lines.push_back("->d" + std::to_string(j) + (c.heldToo ? ",c0" : ""));
      d.push_back("d" + std::to_string(j));
      if (j % 2 == 1 && fromA < c.fromA) {
        mendsE.push_back(static_cast<int>(lines.size()));
        lines.push_back("A->e" + std::to_string(fromA));
        e.push_back("e" + std::to_string(fromA++));
      }
    }
    for (; fromA < c.fromA; ++fromA) {
      mendsE.push_back(static_cast<int>(lines.size()));
      lines.push_back("A->e" + std::to_string(fromA));
      e.push_back("e" + std::to_string(fromA));
    }
    for (int i = c.heldToo ? 1 : 0; i < c.components; ++i) {
      key.push_back("c" + std::to_string(i));
    }
    if (c.fromA > 0) key.push_back("A");
    const std::string label = std::to_string(c.components) + " " +
                              std::to_string(c.empty) + " " +
                              std::to_string(c.fromA);
    Planned p = plan(Schema(block, lines));
    std::vector<Names> added{d};
    std::vector<int> all(lines.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    std::vector<std::vector<int>> mends{all};
    if (c.fromA > 0) {
      added.push_back(e);
      mends.push_back(mendsE);
    }
    // One component read and one added join losslessly without a key.
    if (c.components > 1 || c.fromA > 0) {
      added.push_back(key);
      mends.push_back({});
    }
    EXPECT_EQ(p.added, added) << label;
    EXPECT_EQ(p.mends, mends) << label;
    EXPECT_EQ(p.keyAdded, c.components > 1 || c.fromA > 0) << label;
    EXPECT_TRUE(p.lossless) << label;
  }
}

}  // namespace
