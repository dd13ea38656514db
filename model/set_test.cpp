/*
 * Checks the ordered set against plain lists: insertion order, removal, the set operators, and
 * lookups once a set is large enough to be indexed. Small string sets are built by makeSet and
 * read back by elementsOf, so a test compares order as well as membership. The later tests grow
 * sets past the size where lookups turn from scanning to hashing, with strings first and then with
 * dependencies, whose equality ignores the order of attributes within a side.
 */
#include "model/set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/dependency.h"
#include "tests/case_name.h"

namespace {

using Names = std::vector<std::string>;

Set<std::string> makeSet(const Names& names) {
  Set<std::string> s;
  for (const std::string& n : names) s.push(n);
  return s;
}

Names elementsOf(const Set<std::string>& s) {
  Names out;
  for (int i = 0; i < s.getSize(); ++i) out.push_back(s[i]);
  return out;
}

TEST(SetTest, PushKeepsFirstInsertionOrderAndDropsRepeats) {
  Set<std::string> s = makeSet({"B", "A", "B", "C", "A"});
  EXPECT_EQ(elementsOf(s), (Names{"B", "A", "C"}));
  // C was pushed fourth but stands at 2, because a dropped repeat takes up no position.
  EXPECT_EQ(s.isElement("C"), 2);
}

TEST(SetTest, IsElementComparesBytes) {
  Set<std::string> s = makeSet({"A", "", "b c"});
  EXPECT_EQ(s.isElement(""), 1);
  EXPECT_EQ(s.isElement("b c"), 2);
  EXPECT_EQ(s.isElement("a"), -1);
  EXPECT_EQ(s.isElement("A "), -1);
  EXPECT_EQ(s.isElement("bc"), -1);
}

TEST(SetTest, PopRemovesAndClosesTheGap) {
  Set<std::string> s = makeSet({"x", "y", "z"});
  // Popping an absent name must leave the set as it was.
  s.pop("w");
  EXPECT_EQ(elementsOf(s), (Names{"x", "y", "z"}));
  s.pop("y");
  EXPECT_EQ(elementsOf(s), (Names{"x", "z"}));
  // z moves from position 2 to 1 when y goes, so a position found before a pop may be stale after
  // it.
  EXPECT_EQ(s.isElement("z"), 1);
}

struct AlgebraCase {
  Names left;
  Names right;
  Names unite;
  Names intersect;
  bool equal;
  bool included;  // left <= right
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AlgebraCase; a failing case then prints its two operands.
void PrintTo(const AlgebraCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.left) << " and "
      << testing::PrintToString(c.right);
}

class SetAlgebraTest : public testing::TestWithParam<AlgebraCase> {};

TEST_P(SetAlgebraTest, OperatorsGiveOrderedResultsAndLeaveOperands) {
  const AlgebraCase& c = GetParam();
  Set<std::string> left = makeSet(c.left);
  Set<std::string> right = makeSet(c.right);
  EXPECT_EQ(elementsOf(left + right), c.unite);
  EXPECT_EQ(elementsOf(left % right), c.intersect);
  EXPECT_EQ(left == right, c.equal);
  EXPECT_EQ(left <= right, c.included);
  // The operands must come out unchanged. This also requires every case to list left and right
  // without repeats, since makeSet would drop them and the comparison would fail.
  EXPECT_EQ(elementsOf(left), c.left);
  EXPECT_EQ(elementsOf(right), c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetAlgebraTest,
    testing::Values(
        AlgebraCase{
            {"A", "B"}, {"B", "C"}, {"A", "B", "C"}, {"B"}, false, false},
        AlgebraCase{
            {"B", "C"}, {"A", "B"}, {"B", "C", "A"}, {"B"}, false, false},
        AlgebraCase{{"A", "B", "C"},
                    {"C", "A"},
                    {"A", "B", "C"},
                    {"A", "C"},
                    false,
                    false},
        AlgebraCase{{"A"}, {}, {"A"}, {}, false, false},
        AlgebraCase{{}, {"A"}, {"A"}, {}, false, true},
        AlgebraCase{{}, {}, {}, {}, true, true},
        AlgebraCase{{"A", "B"}, {"B", "A"}, {"A", "B"}, {"A", "B"}, true, true},
        AlgebraCase{{"A"}, {"A", "B"}, {"A", "B"}, {"A"}, false, true},
        AlgebraCase{{"A", "B"},
                    {"B", "A", "C"},
                    {"A", "B", "C"},
                    {"A", "B"},
                    false,
                    true},
        // Same size, different members: one-way membership must fail.
        AlgebraCase{
            {"A", "B"}, {"A", "C"}, {"A", "B", "C"}, {"A"}, false, false},
        AlgebraCase{{"", "a"}, {"A", ""}, {"", "a", "A"}, {""}, false, false}),
    [](const testing::TestParamInfo<AlgebraCase>& info) {
      // The first case gives the text "A,B,-,B,C"; the dash keeps the operands apart, and the
      // index is passed along with the text.
      std::string text;
      for (const std::string& n : info.param.left) text += n + ",";
      text += "-";
      for (const std::string& n : info.param.right) text += "," + n;
      return caseName(info.index, text);
    });

// Large sets keep a hash index beside their elements; a random series of
// operations must leave them exactly as a plain list would be.
TEST(SetTest, LargeSetsBehaveLikeAPlainList) {
  // A fixed seed makes every run perform the same operations, so a failing step can be reproduced.
  std::mt19937 rng(5);
  Set<std::string> s;
  Names model;
  for (int step = 0; step < 20000; ++step) {
    // With only 300 possible names, pushes often meet a name already present and pops often find
    // one to remove.
    std::string name = "n" + std::to_string(rng() % 300);
    auto at = std::find(model.begin(), model.end(), name);
    // One draw in four pops and the rest push, so the set grows well past the indexed size while
    // pops keep discarding the index, which later lookups must rebuild.
    switch (rng() % 4) {
      case 0:
        s.pop(name);
        if (at != model.end()) model.erase(at);
        break;
      default:
        s.push(name);
        if (at == model.end()) model.push_back(name);
    }
    if (step % 7 == 0) {
      // The search is repeated because the erase or push_back above may have invalidated the
      // iterator.
      at = std::find(model.begin(), model.end(), name);
      int expected =
          at == model.end() ? -1 : static_cast<int>(at - model.begin());
      ASSERT_EQ(s.isElement(name), expected) << "step " << step;
    }
  }
  EXPECT_EQ(elementsOf(s), model);
  Set<std::string> copy = s;  // a copy builds an index of its own
  EXPECT_TRUE(copy == s);
  copy.push("new");
  // The new element lands just past the shared ones, at the old size, while the original must not
  // see it.
  EXPECT_EQ(copy.isElement("new"), s.getSize());
  EXPECT_EQ(s.isElement("new"), -1);
}

TEST(SetTest, LargeDependencySetsDropReorderedRepeats) {
  Set<Dependency> f;
  for (int i = 0; i < 100; ++i) {
    const std::string a = std::string("A").append(std::to_string(i));
    const std::string b = std::string("B").append(std::to_string(i));
    // For i = 0 this is "A0,B0->C,A0"; the second loop writes the same dependency as
    // "B0,A0->A0,C", which must count as a repeat.
    f.push(Dependency(a + "," + b + "->C," + a));
  }
  for (int i = 0; i < 100; ++i) {
    const std::string a = std::string("A").append(std::to_string(i));
    const std::string b = std::string("B").append(std::to_string(i));
    f.push(Dependency(b + "," + a + "->" + a + ",C"));
    // Naming an attribute twice on the left must not matter either: the lookup still gives the
    // position from the first loop.
    EXPECT_EQ(f.isElement(Dependency(b + "," + a + "," + a + "->C," + a)), i);
  }
  EXPECT_EQ(f.getSize(), 100);
  // A1 alone is not the left side A1,B1, so sharing an attribute must not be enough for a match.
  EXPECT_EQ(f.isElement(Dependency("A1->C")), -1);
}

// Sides longer than the keyed hash sorts in place must hash alike in any
// order too, in a set keyed as given.
TEST(SetTest, LongSidesMatchInAnyOrder) {
  Set<Dependency> f(HashKey{1, 2});
  std::mt19937 rng(9);
  for (int i = 0; i < 40; ++i) {
    std::vector<std::string> side;
    // Sides have 17 to 19 attributes, depending on i.
    for (int k = 0; k < 17 + i % 3; ++k) {
      side.push_back(std::string("L")
                         .append(std::to_string(i))
                         .append("_")
                         .append(std::to_string(k)));
    }
    // The lambda captures side by reference, so the call after the shuffle writes the same
    // attributes in their new order.
    auto line = [&] {
      std::string text;
      for (const std::string& name : side) text += name + ",";
      return text + "->R" + std::to_string(i) + ",S";
    };
    f.push(Dependency(line()));
    std::shuffle(side.begin(), side.end(), rng);
    // Up to i = 14 the set is small enough to be scanned, which tests equality alone; from i = 15
    // on it holds 16 or more and the hashes must agree as well.
    EXPECT_EQ(f.isElement(Dependency(line())), i);
  }
  EXPECT_EQ(f.getSize(), 40);
}

}  // namespace
