#include "analysis/cover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/design_names.h"
#include "tests/schema.h"

namespace {

// Minimal covers of hand-made sets, in the order the reduction must keep:
// each case shows one step of it (split right sides, an extraneous left
// attribute, a redundant dependency, grouping by left side).
TEST(CoverTest, ReducesInInputOrder) {
  struct Case {
    std::vector<std::string> fds;
    std::string cover;
  } cases[] = {
      {{"A->B,C", "B->C", "A->B", "A,B->C"}, "A->B; B->C"},
      {{"A,B->C", "A->B"}, "A->C,B"},
      {{"A->B", "B->A", "A->C", "B->C"}, "A->B; B->A,C"},
      {{"A->A,B", "C->"}, "A->B"},
      {{"->A", "A,B->C", "B->A"}, "->A; B->C"},
      {{"B,A->C", "C->D", "B,A->D"}, "B,A->C; C->D"},
      {{"A->B", "B->C", "C->A", "A->C", "B->A"}, "A->B,C; C->A; B->A"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    Schema s("A,B,C,D\n", c.fds);
    EXPECT_EQ(dependenciesText(s.input, minimalCover(s.input)), c.cover)
        << c.fds.size();
  }
}

}  // namespace
