#include "analysis/projection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/design_names.h"
#include "tests/schema.h"

namespace {

Projection project(const Schema& s, const std::vector<std::string>& onto,
                   std::uint64_t units = Budget::kDefault) {
  const std::vector<IdDependency> f = minimalCover(s.input);
  Budget budget(units);
  return projectionOf(idsOf(s.input, onto), f, s.input.names().size(), budget);
}

// Each attribute outside is eliminated by combining what derives it with
// what needs it; dependencies outside and ones made redundant drop out.
TEST(ProjectionTest, EliminatesWhatLiesOutside) {
  struct Case {
    std::vector<std::string> fds;
    std::vector<std::string> onto;
    std::string projected;
  } cases[] = {
      {{"A->B", "B->C"}, {"A", "C"}, "A->C"},
      {{"A->B", "B->C", "C->D"}, {"A", "D"}, "A->D"},
      {{"A->B", "B,C->D", "D->E"}, {"A", "C", "E"}, "A,C->E"},
      {{"A->B", "B->A", "B->C"}, {"A", "C"}, "A->C"},
      {{"A->B", "C->D"}, {"A", "C"}, ""},
      {{"A->B", "B->C", "C->A"}, {"A", "C"}, "C->A; A->C"},
      {{"->B", "B->C"}, {"A", "C"}, "->C"},
  };
  for (const Case& c : cases) {
    Schema s("A,B,C,D,E\n", c.fds);
    const Projection p = project(s, c.onto);
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(dependenciesText(s.input, p.dependencies), c.projected)
        << c.fds.size();
  }
}

// A_i -> X_i, B_i -> X_i and X_1..X_n -> C project onto the A, B and C as
// 2^n dependencies, one for each choice of A_i or B_i: all within the
// default budget for a small n; past a small budget, only some of them,
// and said so.
TEST(ProjectionTest, StopsAtTheBudgetWithImpliedDependenciesOnly) {
  const int n = 6;
  std::vector<std::string> fds;
  std::vector<std::string> onto{"C"};
  std::string all;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    fds.push_back("A" + k + "->X" + k);
    fds.push_back("B" + k + "->X" + k);
    all += (i ? "," : "") + std::string("X") + k;
    onto.push_back("A" + k);
    onto.push_back("B" + k);
  }
  fds.push_back(all + "->C");
  Schema s("C\n", fds);
  const Projection whole = project(s, onto);
  EXPECT_TRUE(whole.complete);
  EXPECT_EQ(whole.dependencies.size(), std::size_t{1} << n);
  const Projection part = project(s, onto, 500);
  EXPECT_FALSE(part.complete);
  EXPECT_LT(part.dependencies.size(), whole.dependencies.size());
}

}  // namespace
