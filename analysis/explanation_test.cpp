#include "analysis/explanation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema.h"

namespace {

using Names = std::vector<std::string>;

Names names(const Explanation& e, std::span<const int> ids) {
  Names out;
  for (int a : ids) out.push_back(e.name(a));
  return out;
}

// The steps as "Rk: from -> gains" strings, 1-based, for compact checks.
Names steps(const Explanation& e, const DependencyExplanation& d) {
  Names out;
  for (const ExplainedStep& s : d.steps) {
    std::string text = "R";
    text += std::to_string(s.component + 1);
    text += ':';
    for (int a : s.from) text += " " + e.name(a);
    text += " ->";
    for (int a : s.gains) text += " " + e.name(a);
    if (!s.needed) text += " (not needed)";
    out.push_back(text);
  }
  return out;
}

TEST(ExplanationTest, NumbersComponentAttributesFirstThenTheRest) {
  Schema s("B,C\nA,B\n", {"D->A", "C->E"});
  Explanation e(s.input);
  EXPECT_EQ(names(e, e.universe()), (Names{"B", "C", "A", "D", "E"}));
  for (int p = 0; p < static_cast<int>(e.universe().size()); ++p) {
    EXPECT_EQ(e.position(e.universe()[p]), p);
  }
}

// Only the steps that lead to Y are kept; the others are marked when every
// step is asked for.
TEST(ExplanationTest, PrunesStepsThatDoNotLeadToTheRightSide) {
  // A -> D goes A -> B in R1, then B -> D in R3; A -> C in R2 is a detour.
  Schema s("A,B\nA,C\nB,D\n", {"A->B", "A->C", "B->D", "A->D"});
  Explanation e(s.input);
  const DependencyExplanation& pruned = e.explain(3, false);
  ASSERT_TRUE(pruned.holds);
  EXPECT_EQ(pruned.inside, -1);
  EXPECT_EQ(steps(e, pruned), (Names{"R1: A -> B", "R3: B -> D"}));
  EXPECT_EQ(pruned.neededComponents, 2);

  const DependencyExplanation& every = e.explain(3, true);
  EXPECT_EQ(steps(e, every),
            (Names{"R1: A -> B", "R2: A -> C (not needed)", "R3: B -> D"}));
  EXPECT_EQ(every.neededComponents, 2);
}

// A kept step's from asks for the steps that gave it, even when their gains
// are not in Y themselves.
TEST(ExplanationTest, KeepsTheStepsThatAKeptStepStartsFrom) {
  Schema s("A,B\nB,C\nC,D\n", {"A->B", "B->C", "C->D", "A->D"});
  Explanation e(s.input);
  const DependencyExplanation& d = e.explain(3, false);
  ASSERT_TRUE(d.holds);
  EXPECT_EQ(steps(e, d), (Names{"R1: A -> B", "R2: B -> C", "R3: C -> D"}));
  EXPECT_EQ(d.neededComponents, 3);
}

// A kept step keeps only the gains asked for and the part of its from that
// derives them; every step asked for shows the whole closure.
TEST(ExplanationTest, PrunesGainsAndFromToWhatTheDerivationUses) {
  // A -> D: R1 gains B and C from A, but only C leads on; R2 derives D
  // from C alone, though it starts from B and C.
  Schema s("A,B,C\nB,C,D\n", {"A->B", "A->C", "C->D", "A->D"});
  Explanation e(s.input);
  const DependencyExplanation& pruned = e.explain(3, false);
  ASSERT_TRUE(pruned.holds);
  EXPECT_EQ(steps(e, pruned), (Names{"R1: A -> C", "R2: C -> D"}));
  EXPECT_EQ(steps(e, e.explain(3, true)),
            (Names{"R1: A -> B C", "R2: B C -> D"}));
  // D follows from A only through C, outside R2: no one dependency gives it
  // from R2's from, the closure of A or a closure from A and B does, with
  // the closures of single attributes kept or not.
  // And the same for two gains at once, D and E, through C.
  struct Case {
    const char* components;
    std::vector<std::string> dependencies;
    Names expected;
  };
  const Case cases[] = {
      {"A,B,C\nA,B,D\n",
       {"A->B", "A->C", "A->E", "E,B->D", "C->D", "A,C->D"},
       Names{"R2: A -> D"}},
      {"P,A,B\nA,B,D,E\n",
       {"P->A", "P->B", "A->C", "C->D", "C->E", "P->D,E"},
       Names{"R1: P -> A", "R2: A -> D E"}},
  };
  for (const Case& c : cases) {
    Schema schema(c.components, c.dependencies);
    for (std::size_t singles : {std::size_t{4} << 20, std::size_t{0}}) {
      PreservationOptions options;
      options.mostSingleBytes = singles;
      Explanation f(schema.input, options);
      const DependencyExplanation& d = f.explain(5, false);
      ASSERT_TRUE(d.holds);
      EXPECT_EQ(steps(f, d), c.expected) << c.components << singles;
    }
  }
}

// Where a closure from a step's whole from would run long, the closure of
// one attribute of it still shows the part that derives the gain.
TEST(ExplanationTest, PrunesTheFromOfALongDerivationToOneAttribute) {
  // P -> D: R1 gains A and B from P, R2 gains D from them; D follows from A
  // through a chain of 300 attributes that no component holds, and B has
  // 300 uses of its own.
  auto named = [](std::string prefix, int k) {
    return prefix.append(std::to_string(k));
  };
  std::vector<std::string> fds = {"P->A", "P->B", "A->X1", "X300->D"};
  for (int k = 1; k < 300; ++k) {
    fds.push_back(named("X", k).append(named("->X", k + 1)));
  }
  for (int k = 1; k <= 300; ++k) fds.push_back(named("B->Y", k));
  fds.push_back("P->D");
  Schema s("P,A,B\nA,B,D\n", fds);
  Explanation e(s.input);
  const DependencyExplanation& d =
      e.explain(static_cast<int>(fds.size()) - 1, false);
  ASSERT_TRUE(d.holds);
  EXPECT_EQ(steps(e, d), (Names{"R1: P -> A", "R2: A -> D"}));
}

TEST(ExplanationTest, TellsTheClosureOfNothingAsAStepFromNothing) {
  Schema s("A,B,C\nC,D\n", {"->B", "A,B->C", "C->D", "A->D", "C->B"});
  Explanation e(s.input);
  const DependencyExplanation& d = e.explain(3, false);
  ASSERT_TRUE(d.holds);
  EXPECT_EQ(steps(e, d), (Names{"R1: -> B", "R1: A B -> C", "R2: C -> D"}));
  // C -> B: B follows from nothing, but C and B lie in R1 together.
  const DependencyExplanation& inside = e.explain(4, false);
  EXPECT_EQ(inside.inside, 0);
}

TEST(ExplanationTest, NamesTheFirstComponentHoldingBothSides) {
  Schema s("A,C\nA,B\nA,B,C\n", {"A,B->A", "A->B", "B->B", "E->E", "->"});
  Explanation e(s.input);
  // A right side inside the left one still names its component.
  EXPECT_EQ(e.explain(0, false).inside, 1);
  EXPECT_EQ(e.explain(1, false).inside, 1);
  EXPECT_EQ(e.explain(2, false).inside, 1);
  // No component holds E: it holds, with no step at all.
  const DependencyExplanation& outside = e.explain(3, false);
  EXPECT_TRUE(outside.holds);
  EXPECT_EQ(outside.inside, -1);
  EXPECT_TRUE(outside.steps.empty());
  EXPECT_EQ(outside.neededComponents, 0);
  // Nothing on either side lies in every component.
  EXPECT_EQ(e.explain(4, false).inside, 0);
}

TEST(ExplanationTest, GivesTheInsideStepWhenEveryStepIsAsked) {
  Schema s("A,B,C\n", {"A->B,A"});
  Explanation e(s.input);
  EXPECT_TRUE(e.explain(0, false).steps.empty());
  EXPECT_EQ(steps(e, e.explain(0, true)), Names{"R1: A -> B"});
}

// Every dependency is explained, the lost ones too, and the counterexample
// rows agree exactly on the closed Z.
TEST(ExplanationTest, ExplainsEveryLostDependency) {
  Schema s("A,B\nA,C\nC,D\n", {"B->C", "A->B", "C->D", "B,D->C,E"});
  Explanation e(s.input);
  const DependencyExplanation& first = e.explain(0, false);
  ASSERT_FALSE(first.holds);
  EXPECT_EQ(names(e, first.reached), Names{"B"});
  EXPECT_EQ(names(e, first.missing), Names{"C"});
  EXPECT_TRUE(first.steps.empty());
  for (int a : e.universe()) EXPECT_EQ(e.agrees(a), e.name(a) == "B");

  EXPECT_TRUE(e.explain(1, false).holds);
  EXPECT_TRUE(e.explain(2, false).holds);

  // B,D: neither R1 nor R3 adds to it; C and E stay out of reach.
  const DependencyExplanation& last = e.explain(3, true);
  ASSERT_FALSE(last.holds);
  EXPECT_EQ(names(e, last.reached), (Names{"B", "D"}));
  EXPECT_EQ(names(e, last.missing), (Names{"C", "E"}));
  for (int a : e.universe()) {
    EXPECT_EQ(e.agrees(a), e.name(a) == "B" || e.name(a) == "D");
  }
  EXPECT_FALSE(e.verdict());
  EXPECT_EQ(e.lostCount(), 2);
  EXPECT_EQ(e.lost(), (std::vector<int>{0, 3}));
}

TEST(ExplanationTest, VerdictIsPreservingWithoutDependencies) {
  Schema s("A,B\n", {});
  Explanation e(s.input);
  EXPECT_TRUE(e.verdict());
  EXPECT_EQ(e.dependencyCount(), 0);
}

}  // namespace
