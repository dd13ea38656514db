/*
 * Checks how text becomes attribute sets, in three layers. One table drives convert on bare lists,
 * a second drives the constructor on whole lines, where the arrow is cut before the commas are,
 * and a last test compares dependencies built from differently ordered lines. The tables compare
 * names as vectors, so they also fix the order of the names, which equality ignores.
 */
#include "model/dependency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

using Names = std::vector<std::string>;

// Copies the set out in index order, so that a comparison with the result fails on a wrong order
// as well as on a wrong name.
Names elementsOf(const Set<std::string>& s) {
  Names out;
  for (int i = 0; i < s.getSize(); ++i) out.push_back(s[i]);
  return out;
}

struct ListCase {
  std::string text;
  Names names;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << shownBytes(c.text); }

class ConvertTest : public testing::TestWithParam<ListCase> {};

TEST_P(ConvertTest, SplitsAtEveryCommaWithoutTrimming) {
  EXPECT_EQ(elementsOf(Dependency::convert(GetParam().text)), GetParam().names);
}

// For ",," the empty names before the first and the second comma are pushed, the end adds none,
// and the set keeps the repeat once, which leaves one empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTest,
    testing::Values(ListCase{"", {}}, ListCase{"A", {"A"}},
                    ListCase{"A,B,C", {"A", "B", "C"}},
                    ListCase{" A , B", {" A ", " B"}},
                    ListCase{"A,,B", {"A", "", "B"}}, ListCase{",A", {"", "A"}},
                    ListCase{"A,", {"A"}}, ListCase{",", {""}},
                    ListCase{",,", {""}}, ListCase{"A,B,A", {"A", "B"}},
                    ListCase{"   ", {"   "}}),
    [](const testing::TestParamInfo<ListCase>& info) {
      return caseName(info.index, info.param.text);
    });

struct LineCase {
  std::string line;
  Names first;
  Names second;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << shownBytes(c.line); }

class DependencyLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(DependencyLineTest, SplitsAtTheFirstArrow) {
  Dependency d(GetParam().line);
  EXPECT_EQ(elementsOf(d.getFirst()), GetParam().first);
  EXPECT_EQ(elementsOf(d.getSecond()), GetParam().second);
}

// In "A-->B" the first "->" starts at index 2, so the left side is "A-". A later arrow is plain
// text: "A->B->C" has the single right name "B->C".
INSTANTIATE_TEST_SUITE_P(
    Cases, DependencyLineTest,
    testing::Values(
        LineCase{"A,B->C", {"A", "B"}, {"C"}}, LineCase{"A->", {"A"}, {}},
        LineCase{"->B", {}, {"B"}}, LineCase{"->", {}, {}},
        LineCase{"A, B -> C", {"A", " B "}, {" C"}},
        LineCase{"A,,B->C", {"A", "", "B"}, {"C"}},
        LineCase{",A->B", {"", "A"}, {"B"}}, LineCase{"A,->B", {"A"}, {"B"}},
        LineCase{"A,A->B", {"A"}, {"B"}}, LineCase{"A->B->C", {"A"}, {"B->C"}},
        LineCase{"A-->B", {"A-"}, {"B"}}, LineCase{"A->-B", {"A"}, {"-B"}},
        // Without an arrow the whole line is the left side.
        LineCase{"A,B", {"A", "B"}, {}}, LineCase{"A-", {"A-"}, {}},
        LineCase{">", {">"}, {}}),
    [](const testing::TestParamInfo<LineCase>& info) {
      return caseName(info.index, info.param.line);
    });

TEST(DependencyTest, EqualityIgnoresOrderWithinASide) {
  EXPECT_TRUE(Dependency("B,A->C") == Dependency("A,B->C"));
  EXPECT_TRUE(Dependency("A->C,B") == Dependency("A->B,C"));
  EXPECT_FALSE(Dependency("A->B") == Dependency("B->A"));
  EXPECT_FALSE(Dependency("A->B") == Dependency("A->B,C"));
  // Both lines mention just A and B, so this fails if the sides are merged before they are
  // compared.
  EXPECT_FALSE(Dependency("A,B->") == Dependency("A->B"));
}

}  // namespace
