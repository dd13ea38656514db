/*
 * Runs enclosing on a table of small dependency sets and compares the resulting names, order
 * included. Each case gives the dependencies and the start list as text, which makeDependencies
 * and Dependency::convert turn into sets before the call.
 */
#include "analysis/enclosing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

using Names = std::vector<std::string>;

Set<Dependency> makeDependencies(const std::vector<std::string>& lines) {
  Set<Dependency> f;
  for (const std::string& line : lines) f.push(Dependency(line));
  return f;
}

struct ClosureCase {
  std::vector<std::string> f;
  std::string x;  // an attribute list
  Names closure;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case as its x alone,
// through shownBytes.
void PrintTo(const ClosureCase& c, std::ostream* os) { *os << shownBytes(c.x); }

class EnclosingTest : public testing::TestWithParam<ClosureCase> {};

TEST_P(EnclosingTest, ListsStartThenDerivedNames) {
  const ClosureCase& c = GetParam();
  Set<Dependency> f = makeDependencies(c.f);
  Set<std::string> result = enclosing(f, Dependency::convert(c.x));
  Names names;
  // Copied into a vector so that EXPECT_EQ compares position by position: B, A and A, B differ.
  for (int i = 0; i < result.getSize(); ++i) names.push_back(result[i]);
  EXPECT_EQ(names, c.closure);
  EXPECT_EQ(f.getSize(), static_cast<int>(c.f.size()));  // f is untouched
}

// With A->B,C and C,B->D,E, the start A first gives B and C, which together let the second
// dependency add D and E.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnclosingTest,
    testing::Values(
        ClosureCase{{}, "A,B", {"A", "B"}},
        ClosureCase{{"A->B", "A->C"}, "A,B", {"A", "B", "C"}},
        ClosureCase{{"A->A", "A->B"}, "A", {"A", "B"}},
        ClosureCase{{"A->B", "B->C", "C->D"}, "A", {"A", "B", "C", "D"}},
        // Listed backwards, the chain still closes, one name per pass.
        ClosureCase{{"C->D", "B->C", "A->B"}, "A", {"A", "B", "C", "D"}},
        ClosureCase{{"->B", "B->C"}, "", {"B", "C"}},
        ClosureCase{{"B->C"}, "A", {"A"}},
        ClosureCase{{"A,B->C", "A->B"}, "A", {"A", "B", "C"}},
        ClosureCase{{"A->B,C", "C,B->D,E"}, "A", {"A", "B", "C", "D", "E"}},
        ClosureCase{{"A->B", "B->A"}, "B", {"B", "A"}},
        ClosureCase{{",A->B"}, "A", {"A"}},
        ClosureCase{{",A->B"}, ",A", {"", "A", "B"}}),
    [](const testing::TestParamInfo<ClosureCase>& info) {
      return caseName(info.index, info.param.x);
    });

}  // namespace
