#include "analysis/preservation_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/schema.h"

namespace {

using Names = std::vector<std::string>;

Names names(const PreservationTest& t, std::span<const int> ids) {
  Names out;
  for (int a : ids) out.push_back(t.attributeIds().name(a));
  return out;
}

// A -> C holds only through B: one step in each component, each starting
// from what the step before it gained.
TEST(PreservationTraceTest, TellsEveryStepOfADerivation) {
  Schema s("A,B\nB,C\n", {"A->B", "B->C", "A->C"});
  PreservationTest test(s.d, s.f);
  PreservationTrace trace;
  ASSERT_TRUE(test.holds(2, trace));
  ASSERT_EQ(trace.stepCount(), 2);
  EXPECT_EQ(trace.component(0), 0);
  EXPECT_EQ(names(test, trace.from(0)), Names{"A"});
  EXPECT_EQ(names(test, trace.gains(0)), Names{"B"});
  EXPECT_EQ(trace.component(1), 1);
  EXPECT_EQ(names(test, trace.from(1)), Names{"B"});
  EXPECT_EQ(names(test, trace.gains(1)), Names{"C"});
  EXPECT_EQ(names(test, trace.reached()), (Names{"A", "B", "C"}));
  EXPECT_EQ(trace.inside(), -1);

  // A -> B lies inside the first component, which decides it at once.
  ASSERT_TRUE(test.holds(0, trace));
  EXPECT_EQ(trace.inside(), 0);
  EXPECT_EQ(trace.stepCount(), 0);
}

// A lost dependency is followed until no component adds anything, also when
// its right side names an attribute that no component holds, which the
// plain test gives up on at once.
TEST(PreservationTraceTest, FollowsALostDependencyToItsClosedZ) {
  Schema s("A,B\nB,C\nC,D\n", {"A->B", "B->C", "C->D", "A->B,E", "D->A"});
  PreservationTest test(s.d, s.f);
  PreservationTrace trace;
  EXPECT_FALSE(test.holds(3));
  ASSERT_FALSE(test.holds(3, trace));
  EXPECT_EQ(names(test, trace.reached()), (Names{"A", "B", "C", "D"}));
  EXPECT_EQ(trace.stepCount(), 3);

  // D -> A holds: its closure under F leads back through every component.
  ASSERT_TRUE(test.holds(4, trace));
  EXPECT_EQ(trace.stepCount(), 3);

  // B -> C is lost: {A,B} adds nothing to B, and {A,C} does not hold B.
  Schema lost("A,B\nA,C\n", {"A->B", "B->C"});
  PreservationTest other(lost.d, lost.f);
  ASSERT_FALSE(other.holds(1, trace));
  EXPECT_EQ(names(other, trace.reached()), Names{"B"});
  EXPECT_EQ(trace.stepCount(), 0);
}

// What the closure of the empty set derives enters Z before any step, and
// the trace tells it apart from X.
TEST(PreservationTraceTest, KeepsWhatFollowsFromNothingApart) {
  Schema s("A,B,C\nC,D\n", {"->B", "A,B->C", "C->D", "A->D"});
  PreservationTest test(s.d, s.f);
  PreservationTrace trace;
  ASSERT_TRUE(test.holds(3, trace));
  EXPECT_EQ(names(test, trace.fromNothing()), Names{"B"});
  ASSERT_EQ(trace.stepCount(), 2);
  EXPECT_EQ(trace.component(0), 0);
  EXPECT_EQ(names(test, trace.from(0)), (Names{"A", "B"}));
  EXPECT_EQ(names(test, trace.gains(0)), Names{"C"});
  EXPECT_EQ(trace.component(1), 1);
  EXPECT_EQ(names(test, trace.gains(1)), Names{"D"});
}

// A remembered cut closure is told as a step just like a computed one.
TEST(PreservationTraceTest, TellsRememberedClosuresAsSteps) {
  Schema s("A,B,C\nC,D\n", {"A->B", "B->C", "C->D", "A->D", "A,C->D"});
  PreservationTest test(s.d, s.f);
  PreservationTrace first, again;
  ASSERT_TRUE(test.holds(3, first));
  ASSERT_TRUE(test.holds(3, again));
  ASSERT_EQ(first.stepCount(), again.stepCount());
  for (int k = 0; k < first.stepCount(); ++k) {
    EXPECT_EQ(first.component(k), again.component(k));
    EXPECT_EQ(names(test, first.from(k)), names(test, again.from(k)));
    EXPECT_EQ(names(test, first.gains(k)), names(test, again.gains(k)));
  }
  EXPECT_EQ(names(test, again.reached()), (Names{"A", "B", "C", "D"}));
}

// Added components count in the tests that follow, also for what the
// closure of the empty set derives and for attributes no component held,
// and stop counting once left out.
TEST(PreservationTestTest, CountsAddedComponentsWhileIncluded) {
  Schema s("A,B\nC,D\n", {"A->C", "->E", "C->E", "B->C"});
  PreservationTest test(s.d, s.f);
  EXPECT_FALSE(test.holds(0));
  EXPECT_FALSE(test.holds(1));
  auto id = [&](const std::string& name) {
    for (int a = 0; a < test.attributeIds().size(); ++a) {
      if (test.attributeIds().name(a) == name) return a;
    }
    return -1;
  };
  const int ac[] = {id("A"), id("C")};
  const int e[] = {id("E")};
  const int j = test.addComponent(ac);
  EXPECT_EQ(j, 2);
  EXPECT_EQ(test.componentCount(), 3);
  EXPECT_TRUE(test.holds(0));
  EXPECT_FALSE(test.holds(3));  // B->C needs B and C together
  const int k = test.addComponent(e);
  EXPECT_TRUE(test.holds(1));
  EXPECT_TRUE(test.holds(2));
  PreservationTrace trace;
  ASSERT_TRUE(test.holds(0, trace));
  EXPECT_EQ(names(test, trace.fromNothing()), Names{"E"});
  test.includeAdded(j, false);
  EXPECT_FALSE(test.holds(0));
  test.includeAdded(k, false);
  EXPECT_FALSE(test.holds(1));
  test.includeAdded(j, true);
  EXPECT_TRUE(test.holds(0));
}

// An added component too large for masks is taken up like one read: A0
// derives A69 along a chain only through the added component that holds
// the whole chain, also when the test sees the same start again and takes
// the closure it remembered.
TEST(PreservationTestTest, CountsALargeAddedComponent) {
  std::vector<std::string> chain;
  for (int k = 0; k < 69; ++k) {
    chain.push_back("A" + std::to_string(k) + "->A" + std::to_string(k + 1));
  }
  chain.push_back("A0->A69");
  Schema s("A0\nA69\n", chain);
  PreservationTest test(s.d, s.f);
  const int last = static_cast<int>(chain.size()) - 1;
  EXPECT_FALSE(test.holds(last));
  std::vector<int> all(test.attributeIds().size());
  for (int a = 0; a < test.attributeIds().size(); ++a) all[a] = a;
  const int j = test.addComponent(all);
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(test.holds(last)) << round;
    PreservationTrace trace;
    ASSERT_TRUE(test.holds(last, trace)) << round;
    ASSERT_EQ(trace.stepCount(), 1);
    EXPECT_EQ(trace.component(0), j);
  }
  test.includeAdded(j, false);
  EXPECT_FALSE(test.holds(last));
  PreservationTrace trace;
  EXPECT_FALSE(test.holds(last, trace));
  EXPECT_EQ(names(test, trace.reached()), Names{"A0"});
}

}  // namespace
