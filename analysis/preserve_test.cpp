#include "analysis/preserve.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/projected_closure.h"
#include "io/reader.h"
#include "tests/case_name.h"

namespace {

struct PreserveCase {
  std::string decomposition;  // component lines, each ending with LF
  std::vector<std::string> f;
  bool preserves;
};

void PrintTo(const PreserveCase& c, std::ostream* os) {
  *os << shownBytes(c.decomposition);
}

class PreserveTest : public testing::TestWithParam<PreserveCase> {};

// The model's values and the same lines read as an input file give the
// same verdict.
TEST_P(PreserveTest, GivesTheVerdictForTheModelAndForTheInputRead) {
  const PreserveCase& c = GetParam();
  std::istringstream in(c.decomposition);
  std::ostringstream echo;
  Decomposition d(in, echo);
  Set<Dependency> f;
  std::string file = c.decomposition + "\n";
  for (const std::string& line : c.f) {
    f.push(Dependency(line));
    file += line + "\n";
  }
  EXPECT_EQ(preserve(d, f), c.preserves);
  std::istringstream whole(file);
  EXPECT_EQ(preserves(readInput(whole)), c.preserves);
}

// Each input has its own names and its own test: two analyses can run side
// by side in one process, each answering as it would alone.
TEST(PreserveTest, TwoAnalysesRunSideBySide) {
  std::istringstream first("A,B\nA,C\n\nA->B\nB->C\nA->C\n");
  std::istringstream second("C,B\nB,A\n\nC->B\nB->A\nC->A\n");
  const Input one = readInput(first);
  const Input two = readInput(second);
  EXPECT_EQ(one.names().name(0), "A");
  EXPECT_EQ(two.names().name(0), "C");
  ProjectedClosure a(one);
  ProjectedClosure b(two);
  const bool expected[3][2] = {{true, true}, {false, true}, {true, true}};
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(a.holds(i), expected[i][0]) << i;
      EXPECT_EQ(b.holds(i), expected[i][1]) << i;
    }
  }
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
        PreserveCase{"A\n", {"->B"}, false}),
    [](const testing::TestParamInfo<PreserveCase>& info) {
      return caseName(info.index, info.param.decomposition);
    });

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
    EXPECT_TRUE(preserve(d, f)) << width;
    f.push(Dependency("b,a1->a9"));  // a9 follows from nothing
    EXPECT_FALSE(preserve(d, f)) << width;
  }
}

// Reads a decomposition from component lines and tests f against it.
bool preserves(const std::string& block, const std::vector<std::string>& f) {
  std::istringstream in(block);
  std::ostringstream echo;
  Decomposition d(in, echo);
  Set<Dependency> dependencies;
  for (const std::string& line : f) dependencies.push(Dependency(line));
  return preserve(d, dependencies);
}

std::string names(const std::string& stem, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += (i ? "," : "") + stem + std::to_string(i);
  }
  return text;
}

// A and B each lie in 65 components, none of which holds both: A->B is lost,
// and the search for one component holding both gives up without a claim.
TEST(PreserveTest, AttributesInManyComponentsAreNotTakenAsOneComponent) {
  for (int copies : {64, 65, 100}) {
    std::string block;
    for (int i = 0; i < copies; ++i) {
      block += "A,c" + std::to_string(i) + "\nB,d" + std::to_string(i) + "\n";
    }
    EXPECT_FALSE(preserves(block, {"A->B"})) << copies;
    EXPECT_TRUE(preserves(block + "A,B\n", {"A->B"})) << copies;
  }
}

// A component of 33 to 64 attributes whose cut closure is remembered from
// the test of b->d and taken up again in that of c->d: the remembered
// closure must hold the attribute at its last position, a<width-1>, which
// leads on to d.
TEST(PreserveTest, RemembersCutClosuresOfComponentsUpTo64Attributes) {
  for (int width : {33, 40, 64}) {
    const std::string last = "a" + std::to_string(width - 1);
    const std::string block =
        names("a", width) + "\nb,a0\nc,a0\n" + last + ",d\n";
    EXPECT_TRUE(preserves(
        block, {"b->a0", "c->a0", "a0->" + last, last + "->d", "b->d", "c->d"}))
        << width;
    EXPECT_FALSE(preserves(block, {"b->a0", "c->a0", "a0->" + last,
                                   last + "->d", "b->d", "c->d", "c->e"}))
        << width;
  }
}

// More cut closures than are remembered: every x<k>->z<k> crosses from
// {x<k>,y<k>} into {y<k>,z<k>} and leaves a cut closure of each behind,
// 80,000 in all, which x<k>,w->z<k> takes up again. Past the cap the
// closures are computed afresh, with the same verdict.
TEST(PreserveTest, KeepsItsVerdictPastTheRememberedClosureCap) {
  std::string block;
  std::vector<std::string> f;
  for (int k = 0; k < 40000; ++k) {
    const std::string n = std::to_string(k);
    const std::string x = "x" + n, y = "y" + n, z = "z" + n;
    block += x + "," + y + "\n" + y + "," + z + "\n";
    for (std::string line :
         {x + "->" + y, y + "->" + z, x + "->" + z, x + ",w->" + z}) {
      f.push_back(line);
    }
  }
  block += "q,x0\n";
  EXPECT_TRUE(preserves(block, f));
  f.push_back("z0->q");  // z0 derives nothing else
  EXPECT_FALSE(preserves(block, f));
}

}  // namespace
