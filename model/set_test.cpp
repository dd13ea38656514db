#include "model/set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  s.pop("w");
  EXPECT_EQ(elementsOf(s), (Names{"x", "y", "z"}));
  s.pop("y");
  EXPECT_EQ(elementsOf(s), (Names{"x", "z"}));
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

class SetAlgebraTest : public testing::TestWithParam<AlgebraCase> {};

TEST_P(SetAlgebraTest, OperatorsGiveOrderedResultsAndLeaveOperands) {
  const AlgebraCase& c = GetParam();
  Set<std::string> left = makeSet(c.left);
  Set<std::string> right = makeSet(c.right);
  EXPECT_EQ(elementsOf(left + right), c.unite);
  EXPECT_EQ(elementsOf(left % right), c.intersect);
  EXPECT_EQ(left == right, c.equal);
  EXPECT_EQ(left <= right, c.included);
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
        AlgebraCase{{"", "a"}, {"A", ""}, {"", "a", "A"}, {""}, false, false}));

}  // namespace
