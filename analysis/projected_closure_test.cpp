#include "analysis/projected_closure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tests/plain_closure.h"
#include "tests/schema.h"
#include "tests/shortcut_modes.h"

namespace {

using Names = std::vector<std::string>;

Names names(const ProjectedClosure& t, std::span<const int> ids) {
  Names out;
  for (int a : ids) out.push_back(t.names().name(a));
  return out;
}

// A -> C holds only through B: one step in each component, each starting
// from what the step before it gained.
TEST(ClosureTraceTest, TellsEveryStepOfADerivation) {
  Schema s("A,B\nB,C\n", {"A->B", "B->C", "A->C"});
  ProjectedClosure test(s.input);
  ClosureTrace trace;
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
TEST(ClosureTraceTest, FollowsALostDependencyToItsClosedZ) {
  Schema s("A,B\nB,C\nC,D\n", {"A->B", "B->C", "C->D", "A->B,E", "D->A"});
  ProjectedClosure test(s.input);
  ClosureTrace trace;
  EXPECT_FALSE(test.holds(3));
  ASSERT_FALSE(test.holds(3, trace));
  EXPECT_EQ(names(test, trace.reached()), (Names{"A", "B", "C", "D"}));
  EXPECT_EQ(trace.stepCount(), 3);

  // D -> A holds: its closure under F leads back through every component.
  ASSERT_TRUE(test.holds(4, trace));
  EXPECT_EQ(trace.stepCount(), 3);

  // B -> C is lost: {A,B} adds nothing to B, and {A,C} does not hold B.
  Schema lost("A,B\nA,C\n", {"A->B", "B->C"});
  ProjectedClosure other(lost.input);
  ASSERT_FALSE(other.holds(1, trace));
  EXPECT_EQ(names(other, trace.reached()), Names{"B"});
  EXPECT_EQ(trace.stepCount(), 0);
}

// What the closure of the empty set derives enters Z before any step, and
// the trace tells it apart from X.
TEST(ClosureTraceTest, KeepsWhatFollowsFromNothingApart) {
  Schema s("A,B,C\nC,D\n", {"->B", "A,B->C", "C->D", "A->D"});
  ProjectedClosure test(s.input);
  ClosureTrace trace;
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
TEST(ClosureTraceTest, TellsRememberedClosuresAsSteps) {
  Schema s("A,B,C\nC,D\n", {"A->B", "B->C", "C->D", "A->D", "A,C->D"});
  ProjectedClosure test(s.input);
  ClosureTrace first, again;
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
TEST(ProjectedClosureTest, CountsAddedComponentsWhileIncluded) {
  Schema s("A,B\nC,D\n", {"A->C", "->E", "C->E", "B->C"});
  Components components(s.input);
  ProjectedClosure test(s.input, components);
  EXPECT_FALSE(test.holds(0));
  EXPECT_FALSE(test.holds(1));
  auto id = [&](const std::string& name) {
    for (int a = 0; a < test.names().size(); ++a) {
      if (test.names().name(a) == name) return a;
    }
    return -1;
  };
  const int ac[] = {id("A"), id("C")};
  const int e[] = {id("E")};
  const int j = components.add(ac, {});
  EXPECT_EQ(j, 2);
  EXPECT_EQ(test.componentCount(), 3);
  EXPECT_TRUE(test.holds(0));
  EXPECT_FALSE(test.holds(3));  // B->C needs B and C together
  const int k = components.add(e, {});
  EXPECT_TRUE(test.holds(1));
  EXPECT_TRUE(test.holds(2));
  ClosureTrace trace;
  ASSERT_TRUE(test.holds(0, trace));
  EXPECT_EQ(names(test, trace.fromNothing()), Names{"E"});
  components.include(j, false);
  EXPECT_FALSE(test.holds(0));
  components.include(k, false);
  EXPECT_FALSE(test.holds(1));
  components.include(j, true);
  EXPECT_TRUE(test.holds(0));
}

// An added component too large for masks is taken up like one read: A0
// derives A69 along a chain only through the added component that holds
// the whole chain, also when the test sees the same start again and takes
// the closure it remembered.
TEST(ProjectedClosureTest, CountsALargeAddedComponent) {
  std::vector<std::string> chain;
  for (int k = 0; k < 69; ++k) {
    std::string line = "A";
    line.append(std::to_string(k)).append("->A").append(std::to_string(k + 1));
    chain.push_back(line);
  }
  chain.push_back("A0->A69");
  Schema s("A0\nA69\n", chain);
  Components components(s.input);
  ProjectedClosure test(s.input, components);
  const int last = static_cast<int>(chain.size()) - 1;
  EXPECT_FALSE(test.holds(last));
  std::vector<int> all(test.names().size());
  for (int a = 0; a < test.names().size(); ++a) all[a] = a;
  const int j = components.add(all, {});
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(test.holds(last)) << round;
    ClosureTrace trace;
    ASSERT_TRUE(test.holds(last, trace)) << round;
    ASSERT_EQ(trace.stepCount(), 1);
    EXPECT_EQ(trace.component(0), j);
  }
  components.include(j, false);
  EXPECT_FALSE(test.holds(last));
  ClosureTrace trace;
  EXPECT_FALSE(test.holds(last, trace));
  EXPECT_EQ(names(test, trace.reached()), Names{"A0"});
}

// On random schemas with added components, each with a determining part
// whose closure holds it (and now and then one without), some of them left
// out again: the quick test gives the answer of the plain test for every
// dependency, and each of its steps gains only what the closure of its from
// holds in its component, from a from that Z held, ending with Y in Z. The
// quick test that may stop once lost agrees too.
// count names drawn from the first n letters, repeats allowed, joined by
// commas.
std::string randomNames(std::mt19937& random, int n, int count) {
  std::string text;
  for (int q = 0; q < count; ++q) {
    if (q) text += ',';
    text += static_cast<char>('A' + random() % n);
  }
  return text;
}

// The untraced tests remember the Zs of tests from one attribute that held,
// and later tests end on them; a test given up within a bound says so. In
// whatever order the tests run, within whatever bound, and with components
// added between them, every answer is the traced test's, which remembers
// nothing.
// The closure of x under the projections from the definition: each
// component adds what the closure under F of Z cut to it holds in it, until
// none adds anything.
std::set<int> plainProjectedClosure(const ProjectedClosure& t,
                                    std::span<const int> x) {
  std::set<int> z(x.begin(), x.end());
  for (bool grew = true; grew;) {
    grew = false;
    for (int j = 0; j < t.componentCount(); ++j) {
      if (!t.isIncluded(j)) continue;
      std::span<const int> r = t.attributesOf(j);
      std::set<int> cut;
      for (int a : r) {
        if (z.count(a) != 0) cut.insert(a);
      }
      const std::set<int> closed = plainClosure(t.dependencies(), cut);
      for (int a : r) {
        if (closed.count(a) != 0) grew |= z.insert(a).second;
      }
    }
  }
  return z;
}

// Tested again and again with every shortcut taken, so that remembered cut
// closures and starts known to reach a whole component decide most steps,
// each traced step starts from Z cut to its component and gains only what
// the closure of that start under F holds there, and a lost dependency's Z
// is the closure under the projections.
TEST(ProjectedClosureTest, TracesOnlyCutClosuresUpToTheProjectedClosure) {
  std::mt19937 random(41);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  PreservationOptions options;
  options.shortcuts = PreservationOptions::Shortcuts::always;
  for (int round = 0; round < 400; ++round) {
    const int n = 4 + pick(8);
    auto list = [&](int count) { return randomNames(random, n, count); };
    std::string block;
    for (int j = 2 + pick(4); j > 0; --j) block += list(2 + pick(4)) + "\n";
    std::vector<std::string> lines;
    for (int k = 2 + pick(12); k > 0; --k) {
      lines.push_back(list(pick(3) == 0 ? 2 : 1) + "->" + list(1 + pick(2)));
    }
    Schema s(block, lines);
    ProjectedClosure test(s.input, options);
    const DependencyIndex& f = test.dependencies();
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < f.size(); ++i) {
        ClosureTrace trace;
        const bool held = test.holds(i, trace);
        const std::set<int> want = plainProjectedClosure(test, f.left(i));
        std::span<const int> y = f.right(i);
        const bool follows = std::all_of(
            y.begin(), y.end(), [&](int b) { return want.count(b) != 0; });
        ASSERT_EQ(held, follows) << round << " " << i;
        std::span<const int> z = trace.reached();
        const std::set<int> reached(z.begin(), z.end());
        ASSERT_EQ(reached.size(), z.size()) << round << " " << i;
        if (!held) {
          ASSERT_EQ(reached, want) << round << " " << i;
        }
        for (int a : z) ASSERT_EQ(want.count(a), 1u) << round << " " << i;
        for (int step = 0; step < trace.stepCount(); ++step) {
          std::span<const int> r = test.attributesOf(trace.component(step));
          const std::set<int> inR(r.begin(), r.end());
          std::span<const int> gains = trace.gains(step);
          const std::set<int> before(z.begin(),
                                     z.begin() + (gains.data() - z.data()));
          std::set<int> cut;
          for (int a : before) {
            if (inR.count(a) != 0) cut.insert(a);
          }
          std::span<const int> from = trace.from(step);
          ASSERT_EQ(std::set<int>(from.begin(), from.end()), cut)
              << round << " " << i << " " << step;
          const std::set<int> closed = plainClosure(f, cut);
          for (int b : gains) {
            ASSERT_EQ(inR.count(b), 1u) << round << " " << i << " " << step;
            ASSERT_EQ(closed.count(b), 1u) << round << " " << i << " " << step;
          }
        }
      }
    }
  }
}

TEST(ProjectedClosureTest, AnswersAlikeInAnyOrderWithinAnyBound) {
  std::mt19937 random(23);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  for (int round = 0; round < 1500; ++round) {
    const int n = 3 + pick(6);
    auto list = [&](int count) { return randomNames(random, n, count); };
    std::string block;
    for (int j = 1 + pick(4); j > 0; --j) block += list(1 + pick(3)) + "\n";
    std::vector<std::string> lines;
    for (int k = 1 + pick(10); k > 0; --k) {
      lines.push_back(list(pick(4) == 0 ? 2 : 1) + "->" + list(1 + pick(2)));
    }
    Schema s(block, lines);
    Components components(s.input);
    Components judge(s.input);
    ProjectedClosure test(s.input, components);
    ProjectedClosure traced(s.input, judge);
    const int m = test.dependencies().size();
    std::vector<int> order(m);
    for (int i = 0; i < m; ++i) order[i] = i;
    switch (pick(3)) {
      case 0:
        std::reverse(order.begin(), order.end());
        break;
      case 1:
        test.orderForTests(order);
        break;
      default:
        std::shuffle(order.begin(), order.end(), random);
    }
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        // A component added between tests may make more hold.
        std::vector<int> attributes;
        for (int a = 0; a < test.names().size(); ++a) {
          if (pick(2) == 0) attributes.push_back(a);
        }
        components.add(attributes, {});
        judge.add(attributes, {});
      }
      for (int i : order) {
        ClosureTrace trace;
        const bool want = traced.holds(i, trace);
        const long bound = pick(3) == 0 ? pick(3) : -1;
        const int got = test.holdsWithin(i, bound);
        if (bound >= 0 && got == -1) continue;
        ASSERT_EQ(got, want ? 1 : 0) << round << " " << i << " " << bound;
      }
    }
  }
}

TEST(ProjectedClosureTest, QuickTestAgreesAndTakesOnlyClosureSteps) {
  std::mt19937 random(5);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  for (int round = 0; round < 1500; ++round) {
    const int n = 3 + pick(6);
    auto list = [&](int count) { return randomNames(random, n, count); };
    std::string block;
    for (int j = 1 + pick(3); j > 0; --j) block += list(1 + pick(3)) + "\n";
    std::vector<std::string> lines;
    for (int k = pick(8); k >= 0; --k) {
      lines.push_back(list(pick(3)) + "->" + list(1 + pick(2)));
    }
    Schema s(block, lines);
    Components components(s.input);
    ProjectedClosure test(s.input, components);
    const int universe = test.names().size();
    std::vector<int> added;
    for (int k = pick(4); k > 0; --k) {
      std::set<int> part;
      for (int q = 1 + pick(2); q > 0; --q) part.insert(pick(universe));
      const std::set<int> closure = plainClosure(test.dependencies(), part);
      std::vector<int> attributes(part.begin(), part.end());
      for (int b : closure) {
        if (!part.count(b) && pick(2) == 0) attributes.push_back(b);
      }
      std::vector<int> determining(part.begin(), part.end());
      if (pick(5) == 0) determining.clear();
      added.push_back(components.add(attributes, determining));
    }
    for (int j : added) {
      if (pick(4) == 0) components.include(j, false);
    }
    for (int i = 0; i < test.dependencies().size(); ++i) {
      ClosureTrace plain;
      ClosureTrace quick;
      const bool want = test.holds(i, plain);
      ASSERT_EQ(test.holdsQuickly(i, quick), want) << round << " " << i;
      // The test that may stop once it is lost gives the same answer and,
      // when lost, the same part of Y in its Z.
      ClosureTrace stopping;
      ASSERT_EQ(test.holdsQuicklyOrStops(i, stopping), want) << round;
      if (!want) {
        const std::set<int> closed(plain.reached().begin(),
                                   plain.reached().end());
        const std::set<int> early(stopping.reached().begin(),
                                  stopping.reached().end());
        for (int b : test.dependencies().right(i)) {
          ASSERT_EQ(closed.count(b), early.count(b)) << round << " " << i;
        }
      }
      // Z starts as X and what follows from nothing.
      std::span<const int> x = test.dependencies().left(i);
      std::set<int> z(x.begin(), x.end());
      for (int a : quick.fromNothing()) z.insert(a);
      for (int st = 0; st < quick.stepCount(); ++st) {
        const int j = quick.component(st);
        ASSERT_TRUE(test.isIncluded(j));
        std::span<const int> r = test.attributesOf(j);
        std::set<int> from(quick.from(st).begin(), quick.from(st).end());
        const std::set<int> reach = plainClosure(test.dependencies(), from);
        for (int a : from) {
          ASSERT_TRUE(z.count(a) && std::count(r.begin(), r.end(), a));
        }
        for (int b : quick.gains(st)) {
          ASSERT_TRUE(reach.count(b) && std::count(r.begin(), r.end(), b))
              << round << " " << i << " step " << st;
          z.insert(b);
        }
      }
      if (want && quick.inside() == -1) {
        for (int b : test.dependencies().right(i)) ASSERT_TRUE(z.count(b));
      }
    }
  }
}

// Checks a quick test's trace from x from the definitions: Z begins with
// x, holds each attribute once, and every step, in an included component,
// starts from attributes of that component already in Z and gains only
// attributes of it new to Z that the closure of that start under F holds.
// Returns Z.
std::set<int> checkedZ(const ProjectedClosure& t, std::span<const int> x,
                       const ClosureTrace& trace) {
  std::span<const int> z = trace.reached();
  std::set<int> in;
  for (std::size_t k = 0; k < z.size(); ++k) {
    EXPECT_TRUE(in.insert(z[k]).second) << "twice in Z: " << z[k];
    if (k < x.size()) {
      EXPECT_EQ(z[k], x[k]);
    }
  }
  std::set<int> before(x.begin(), x.end());
  for (int a : trace.fromNothing()) before.insert(a);
  for (int s = 0; s < trace.stepCount(); ++s) {
    const int j = trace.component(s);
    EXPECT_TRUE(t.isIncluded(j)) << "step " << s;
    std::span<const int> r = t.attributesOf(j);
    const std::set<int> inR(r.begin(), r.end());
    std::span<const int> from = trace.from(s);
    for (int a : from) {
      EXPECT_TRUE(before.count(a) && inR.count(a)) << "step " << s;
    }
    const std::set<int> closed =
        plainClosure(t.dependencies(), std::set<int>(from.begin(), from.end()));
    EXPECT_FALSE(trace.gains(s).empty()) << "step " << s;
    for (int b : trace.gains(s)) {
      EXPECT_TRUE(inR.count(b) && closed.count(b)) << "step " << s;
      EXPECT_TRUE(before.insert(b).second) << "step " << s;
    }
  }
  EXPECT_EQ(before, in);
  return in;
}

// closeQuickly's Z is the closure under the included components' projections
// from the definition, reached by steps a quick test may take; and the
// quick test that also ends once it meets an attribute holds exactly when
// Y lies in that closure and it did not meet the attribute first, or ends
// with Z holding Y, or meeting the attribute, or closed. Random components
// are added with and without determining parts, and some left out, every
// shortcut mode.
TEST(ProjectedClosureTest, ClosingAndMeetingQuickTestsEndWhereTheySay) {
  std::mt19937 random(17);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    int met = 0;
    for (int round = 0; round < 4000 / mode.share; ++round) {
      const int n = 3 + pick(7);
      auto list = [&](int count) { return randomNames(random, n, count); };
      std::string block;
      for (int j = 1 + pick(3); j > 0; --j) block += list(1 + pick(3)) + "\n";
      std::vector<std::string> lines;
      for (int k = pick(10); k >= 0; --k) {
        lines.push_back(list(pick(3)) + "->" + list(1 + pick(2)));
      }
      Schema s(block, lines);
      Components components(s.input);
      ProjectedClosure test(s.input, components, mode.options);
      const int universe = test.names().size();
      std::vector<int> added;
      for (int k = pick(5); k > 0; --k) {
        std::set<int> part;
        for (int q = 1 + pick(2); q > 0; --q) part.insert(pick(universe));
        const std::set<int> closure = plainClosure(test.dependencies(), part);
        std::vector<int> attributes(part.begin(), part.end());
        for (int b : closure) {
          if (!part.count(b) && pick(2) == 0) attributes.push_back(b);
        }
        std::vector<int> determining(part.begin(), part.end());
        if (pick(5) == 0) determining.clear();
        added.push_back(components.add(attributes, determining));
      }
      for (int j : added) {
        if (pick(4) == 0) components.include(j, false);
      }
      for (int probe = 0; probe < 6; ++probe) {
        std::set<int> xs;
        for (int q = pick(3); q > 0; --q) xs.insert(pick(universe));
        const std::vector<int> x(xs.begin(), xs.end());
        const int meet = pick(3) == 0 ? -1 : pick(universe);
        SCOPED_TRACE(std::to_string(round) + " " + std::to_string(probe));
        const std::set<int> want = plainProjectedClosure(test, x);

        ClosureTrace closed;
        test.closeQuickly(x, closed);
        EXPECT_EQ(checkedZ(test, x, closed), want);

        // Y follows from X under F, as derives asks.
        const std::set<int> implied = plainClosure(test.dependencies(), xs);
        if (implied.empty()) continue;
        std::vector<int> y;
        for (int b : implied) {
          if (pick(3) == 0) y.push_back(b);
        }
        if (y.empty()) y.push_back(*implied.begin());

        ClosureTrace meeting;
        const bool held = test.derivesQuicklyOrMeets(x, y, meet, meeting);
        const std::set<int> z = checkedZ(test, x, meeting);
        for (int a : z) EXPECT_TRUE(want.count(a));
        const bool inZ = std::all_of(y.begin(), y.end(),
                                     [&](int b) { return z.count(b) != 0; });
        const bool follows = std::all_of(
            y.begin(), y.end(), [&](int b) { return want.count(b) != 0; });
        // Z holds Y but when X and Y lie in one component read.
        const bool hasMeet = meet != -1 && z.count(meet) != 0;
        if (held) {
          EXPECT_TRUE(inZ || meeting.inside() != -1);
        } else {
          EXPECT_TRUE(hasMeet || z == want);
        }
        if (!hasMeet) {
          EXPECT_EQ(held, follows);
        }
        met += !held && follows;
      }
    }
    EXPECT_GT(met, 60 / mode.share);
  }
}

// A component too large for masks whose cut closure is remembered by its
// start: a_i -> h_i -> a_i+1 for a_0 .. a_69 in one component and the h_i
// in none, so that only the cut closure of the whole of F gains the chain.
// The closures after the first take the remembered gains whole too.
TEST(ProjectedClosureTest, ClosesThroughARememberedLargeCutClosure) {
  std::string block;
  std::vector<std::string> lines;
  for (int i = 0; i < 70; ++i) {
    block += (i == 0 ? "a" : ",a") + std::to_string(i);
    if (i + 1 < 70) {
      lines.push_back("a" + std::to_string(i) + "->h" + std::to_string(i));
      lines.push_back("h" + std::to_string(i) + "->a" + std::to_string(i + 1));
    }
  }
  Schema s(block + "\n", lines);
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    ProjectedClosure test(s.input, mode.options);
    const int start[] = {test.dependencies().left(0)[0]};
    const std::set<int> want = plainProjectedClosure(test, start);
    ASSERT_EQ(want.size(), 70u);
    for (int round = 0; round < 3; ++round) {
      ClosureTrace closed;
      test.closeQuickly(start, closed);
      EXPECT_EQ(checkedZ(test, start, closed), want) << round;
    }
  }
}

// The quick test takes an added component without a determining part up
// from whatever part of it Z holds, and again once Z has grown: here K =
// {C, D, E} is met first through C alone, whose closure gains nothing in
// it, and only after {P, D, Q} has brought in D does {C, D} derive E. A test
// that skipped a component taken before although Z did not hold all of it
// would lose C,P -> E. The projected closure is checked against one from
// the definition, every shortcut taken.
TEST(ProjectedClosureTest, QuickTestTakesAPartlyHeldComponentAgain) {
  Schema s("A,B\n", {"P->D", "C,D->E", "Q->P", "Q->D", "C,P->E"});
  PreservationOptions always;
  always.shortcuts = PreservationOptions::Shortcuts::always;
  Components components(s.input);
  ProjectedClosure test(s.input, components, always);
  auto id = [&](const std::string& name) {
    for (int a = 0; a < test.names().size(); ++a) {
      if (test.names().name(a) == name) return a;
    }
    return -1;
  };
  const int cde[] = {id("C"), id("D"), id("E")};
  const int pdq[] = {id("P"), id("D"), id("Q")};
  const int q[] = {id("Q")};
  const int k = components.add(cde, {});
  const int k2 = components.add(pdq, q);
  // Z from the definition: every included component adds the closure of
  // what Z holds of it, cut to it, until none adds anything.
  std::set<int> z = {id("C"), id("P")};
  for (bool grew = true; grew;) {
    grew = false;
    for (int j : {0, k, k2}) {
      std::span<const int> r = test.attributesOf(j);
      std::set<int> start;
      for (int a : r) {
        if (z.count(a)) start.insert(a);
      }
      for (int b : plainClosure(test.dependencies(), start)) {
        if (std::count(r.begin(), r.end(), b)) grew |= z.insert(b).second;
      }
    }
  }
  ASSERT_TRUE(z.count(id("E")));
  for (int round = 0; round < 2; ++round) {
    ClosureTrace quick;
    EXPECT_TRUE(test.holdsQuickly(4, quick)) << round;
    ClosureTrace stopping;
    EXPECT_TRUE(test.holdsQuicklyOrStops(4, stopping)) << round;
    EXPECT_TRUE(test.holds(4)) << round;
  }
}

// What follows from nothing grows with the components that hold it, and a
// closure that has seen the components change keeps it in the order of a
// fresh one over the same components. Over random runs of adds,
// extensions and inclusions of components holding attributes that follow
// from nothing: every traced test takes in what follows from nothing as
// the fresh closure does, and a lost one closes on the same Z; a test that
// derivesFromNothing holds quickly without a step, its Z X and then the
// rest of the closure of the empty set, by plainClosure, that some included
// component holds; without added parts to watch, it says so of every test
// whose Y lies there; and the quick test that may stop once lost agrees
// with the plain one on the answer and on the part of Y in Z.
TEST(ProjectedClosureTest, WhatFollowsFromNothingKeepsUpWithTheComponents) {
  std::mt19937 random(17);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    const int n = 3 + pick(8);
    auto list = [&](int count) { return randomNames(random, n, count); };
    std::string block;
    for (int j = 1 + pick(3); j > 0; --j) block += list(1 + pick(2)) + "\n";
    std::vector<std::string> lines;
    for (int k = 1 + pick(8); k > 0; --k) {
      lines.push_back((pick(3) == 0 ? list(1) : "") + "->" + list(1 + pick(2)));
    }
    Schema s(block, lines);
    Components components(s.input);
    ProjectedClosure test(s.input, components);
    const DependencyIndex& f = test.dependencies();
    const int universe = test.names().size();
    const std::set<int> nothing = plainClosure(f, {});
    const bool parts = pick(2) == 0;
    for (int step = 0; step < 12; ++step) {
      const int added = components.count() - components.readCount();
      const int what = added == 0 ? 0 : pick(3);
      if (what == 0) {
        std::set<int> attributes;
        for (int q = 1 + pick(3); q > 0; --q) {
          attributes.insert(pick(universe));
        }
        std::vector<int> in(attributes.begin(), attributes.end());
        std::shuffle(in.begin(), in.end(), random);
        std::vector<int> part;
        if (parts && plainClosure(f, {in[0]}).size() >= in.size()) {
          const std::set<int> reach = plainClosure(f, {in[0]});
          if (std::all_of(in.begin(), in.end(),
                          [&](int a) { return reach.count(a) == 1; })) {
            part.push_back(in[0]);
          }
        }
        components.add(in, part);
      } else if (what == 1) {
        const int j = components.readCount() + pick(added);
        components.include(j, !components.isIncluded(j));
      } else {
        const int j = components.readCount() + pick(added);
        std::span<const int> old = components.attributesOf(j);
        std::vector<int> more;
        for (int a = 0; a < universe; ++a) {
          if (std::find(old.begin(), old.end(), a) == old.end() &&
              nothing.count(a) == 1 && pick(2) == 0) {
            more.push_back(a);
          }
        }
        components.extend(j, more);
      }
      ProjectedClosure fresh(s.input, components);
      std::set<int> held;
      for (int j = 0; j < components.count(); ++j) {
        if (!components.isIncluded(j)) continue;
        for (int a : components.attributesOf(j)) held.insert(a);
      }
      for (int i = 0; i < f.size(); ++i) {
        std::span<const int> x = f.left(i), y = f.right(i);
        ClosureTrace mine, theirs;
        const bool want = fresh.holds(i, theirs);
        ASSERT_EQ(test.holds(i, mine), want) << round << " " << step;
        ASSERT_EQ(names(test, mine.fromNothing()),
                  names(fresh, theirs.fromNothing()))
            << round << " " << step << " " << i;
        if (!want) {
          // Closed, whatever order the steps took.
          const std::set<int> a(mine.reached().begin(), mine.reached().end());
          const std::set<int> b(theirs.reached().begin(),
                                theirs.reached().end());
          ASSERT_EQ(a, b);
        }
        const std::set<int> z(x.begin(), x.end());
        const bool inside = std::all_of(y.begin(), y.end(), [&](int b) {
          return z.count(b) == 1 || (nothing.count(b) == 1 && held.count(b));
        });
        const bool direct = test.derivesFromNothing(x, y);
        if (direct) {
          ASSERT_TRUE(inside) << round << " " << step << " " << i;
          ClosureTrace quick;
          ASSERT_TRUE(test.holdsQuickly(i, quick));
          EXPECT_EQ(quick.stepCount(), 0);
          std::vector<int> expected(x.begin(), x.end());
          for (int a : theirs.fromNothing()) expected.push_back(a);
          ASSERT_EQ(names(test, quick.reached()), names(test, expected));
          for (int a : quick.fromNothing()) {
            ASSERT_TRUE(nothing.count(a) == 1 && held.count(a) == 1);
          }
        } else if (!parts) {
          ASSERT_FALSE(inside) << round << " " << step << " " << i;
        }
        ClosureTrace stopping;
        ASSERT_EQ(test.holdsQuicklyOrStops(i, stopping), want);
        if (!want) {
          const std::set<int> closed(theirs.reached().begin(),
                                     theirs.reached().end());
          const std::set<int> early(stopping.reached().begin(),
                                    stopping.reached().end());
          for (int b : y) ASSERT_EQ(closed.count(b), early.count(b));
        }
      }
    }
  }
}

}  // namespace
