#include "analysis/preserve.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct PreserveCase {
  std::string decomposition;  // component lines, each ending with LF
  std::vector<std::string> f;
  bool preserves;
};

class PreserveTest : public testing::TestWithParam<PreserveCase> {};

TEST_P(PreserveTest, GivesTheVerdictAndSaysEjjOnlyWhenItHolds) {
  const PreserveCase& c = GetParam();
  std::istringstream in(c.decomposition);
  std::ostringstream echo;
  Decomposition d(in, echo);
  Set<Dependency> f;
  for (const std::string& line : c.f) f.push(Dependency(line));

  testing::internal::CaptureStdout();
  bool verdict = preserve(d, f);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(verdict, c.preserves);
  EXPECT_EQ(out, c.preserves ? "ejj" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreserveTest,
    testing::Values(
        PreserveCase{"A,B\nB,C\n", {"A->B", "B->C"}, true},
        PreserveCase{"A,B\nB,C\n", {"A->B", "B->C", "A->C"}, true},
        PreserveCase{"A,B\nA,C\n", {"A->B", "B->C"}, false},
        PreserveCase{"A,B\n", {"A->A", "A->B"}, true},
        PreserveCase{"A,B,C\n", {"A->B", "B->C", "C,B->A", "A->C"}, true},
        PreserveCase{"A,B\nB,C\n", {"A->D"}, false},
        PreserveCase{"", {"A->B"}, false}, PreserveCase{"", {"A,B->A"}, true},
        PreserveCase{"A,B\n", {}, true}, PreserveCase{"", {}, true},
        // A->D holds only through a chain that crosses every component,
        // and the components are listed against the chain.
        PreserveCase{"C,D\nB,C\nA,B\n", {"A->B", "B->C", "C->D", "A->D"}, true},
        // C->A lies in no component but follows from C->B, which holds in
        // {B,C}, and B->A, which holds in {A,B}.
        PreserveCase{"A,B\nB,C\n", {"A->B", "B->C", "C->A"}, true},
        PreserveCase{"A,B\nC,D\n", {"A->B", "C->D", "A,C->B,D", "B->C"}, false},
        // The classic city/street/zip schema is not preserved by {S,Z},{C,Z}.
        PreserveCase{"S,Z\nC,Z\n", {"C,S->Z", "Z->C"}, false},
        // An empty left side determines its right side from nothing.
        PreserveCase{"B\n", {"->B"}, true},
        PreserveCase{"A\n", {"->B"}, false}));

// A component of more than 64 attributes, whose cut closures are not
// remembered: b,a1->a5 spans two components and holds only through the
// chain a1->a2->...->a5 inside the large one.
TEST(PreserveTest, ChainInsideALargeComponent) {
  for (int width : {10, 70}) {
    std::string large;
    for (int i = 0; i < width; ++i)
      large += (i ? ",a" : "a") + std::to_string(i);
    std::istringstream in(large + "\nb,a0\n");
    std::ostringstream echo;
    Decomposition d(in, echo);
    Set<Dependency> f;
    for (const char* line :
         {"a1->a2", "a2->a3", "a3->a4", "a4->a5", "b,a1->a5"}) {
      f.push(Dependency(line));
    }
    testing::internal::CaptureStdout();
    EXPECT_TRUE(preserve(d, f)) << width;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ejj");
    f.push(Dependency("b,a1->a9"));  // a9 follows from nothing
    testing::internal::CaptureStdout();
    EXPECT_FALSE(preserve(d, f)) << width;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

}  // namespace
