#include "analysis/closure_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "model/dependency.h"
#include "model/input.h"
#include "tests/plain_closure.h"

namespace {

// An engine points at an index it does not own; it is moved, never copied.
static_assert(!std::is_copy_constructible_v<ClosureEngine>);
static_assert(!std::is_copy_assignable_v<ClosureEngine>);
static_assert(std::is_move_assignable_v<ClosureEngine>);

TEST(ClosureEngineTest, DerivesInWavesAndStopsWhenAsked) {
  Set<Dependency> f;
  for (const char* line : {"A->B", "B->C", "->D", "C,D->E"}) {
    f.push(Dependency(line));
  }
  Input input = inputOf(Decomposition(), f);
  const NameTable& ids = input.names();
  DependencyIndex index(input);
  const int start = input.names().find("A");
  ClosureEngine engine(index, ids.size());

  std::vector<std::string> derived;
  EXPECT_TRUE(engine.close({&start, 1}, [&](int x) {
    derived.push_back(ids.name(x));
    return true;
  }));
  EXPECT_EQ(derived, (std::vector<std::string>{"D", "B", "C", "E"}));

  derived.clear();
  EXPECT_FALSE(engine.close({&start, 1}, [&](int x) {
    derived.push_back(ids.name(x));
    return ids.name(x) != "B";
  }));
  EXPECT_EQ(derived, (std::vector<std::string>{"D", "B"}));

  // A stop at an attribute that a dependency with an empty left side
  // derives is a stop as well.
  derived.clear();
  EXPECT_FALSE(engine.close({&start, 1}, [&](int x) {
    derived.push_back(ids.name(x));
    return false;
  }));
  EXPECT_EQ(derived, (std::vector<std::string>{"D"}));
}

// Up to 20 dependencies over the attributes A, B, ... of 2 to 13, each with
// up to two attributes on the left, some with none, and an engine on them.
struct RandomEngine {
  explicit RandomEngine(std::mt19937& random)
      : n(2 + static_cast<int>(random() % 12)),
        input(named(n, dependencies(random, n))),
        ids(input.names()),
        index(input),
        engine(index, ids.size()) {}

  static Set<Dependency> dependencies(std::mt19937& random, int n) {
    Set<Dependency> f;
    const int m = static_cast<int>(random() % 20);
    for (int k = 0; k < m; ++k) {
      std::string line;
      const int left = static_cast<int>(random() % 3);
      for (int q = 0; q < left; ++q) {
        if (q) line += ',';
        line += static_cast<char>('A' + random() % n);
      }
      line += "->" + std::string(1, 'A' + random() % n);
      f.push(Dependency(line));
    }
    return f;
  }
  // The input of f with all n names numbered.
  static Input named(int n, const Set<Dependency>& f) {
    Input input = inputOf(Decomposition(), f);
    for (int a = 0; a < n; ++a) input.names().intern(std::string(1, 'A' + a));
    return input;
  }

  const int n;
  Input input;
  NameTable& ids;
  DependencyIndex index;
  ClosureEngine engine;
};

// Both orders reach the closure of the definition, report each derived
// attribute once, and closeDerivedFirst stops where it is told to. Many
// closures run on one engine, so that watches left from one would show in
// the next, some of them stopped part way; starts repeat attributes.
TEST(ClosureEngineTest, BothOrdersReachThePlainClosure) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    RandomEngine e(random);
    for (int trial = 0; trial < 10; ++trial) {
      std::vector<int> start;
      for (int q = static_cast<int>(random() % 4); q > 0; --q) {
        start.push_back(e.ids.intern(std::string(1, 'A' + random() % e.n)));
      }
      const std::set<int> want =
          plainClosure(e.index, std::set<int>(start.begin(), start.end()));
      for (bool derivedFirst : {false, true}) {
        std::set<int> got(start.begin(), start.end());
        std::vector<int> reported;
        auto onDerived = [&](int a) {
          reported.push_back(a);
          return got.insert(a).second;
        };
        const bool ran = derivedFirst
                             ? e.engine.closeDerivedFirst(start, onDerived)
                             : e.engine.close(start, onDerived);
        EXPECT_TRUE(ran);
        EXPECT_EQ(got, want) << derivedFirst;
        EXPECT_EQ(
            reported.size() + std::set<int>(start.begin(), start.end()).size(),
            want.size());
      }
      if (want.size() > start.size() + 1) {
        int calls = 0;
        EXPECT_FALSE(e.engine.closeDerivedFirst(
            start, [&](int) { return ++calls < 1; }));
        EXPECT_EQ(calls, 1);
      }
      // A closure stopped part way, or given up for its budget, leaves the
      // watches in the middle of moving; the next closures must not miss a
      // dependency for it.
      const int stopAfter = static_cast<int>(random() % 3);
      int calls = 0;
      e.engine.close(start, [&](int) { return ++calls <= stopAfter; });
      e.engine.close(
          start, [](int) { return true; }, static_cast<long>(random() % 8));
    }
  }
}

// An open closure holds, after each attribute added, the closure of the
// definition of all added so far, also after other closures on the engine
// have left their counts behind.
TEST(ClosureEngineTest, OpenClosureHoldsThePlainClosureOfWhatWasAdded) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    RandomEngine e(random);
    for (int trial = 0; trial < 3; ++trial) {
      const int other = static_cast<int>(random() % e.n);
      e.engine.close({&other, 1}, [](int) { return true; });
      e.engine.open();
      std::set<int> added;
      for (int step = 0; step < 5; ++step) {
        const std::set<int> want = plainClosure(e.index, added);
        for (int a = 0; a < e.n; ++a) {
          ASSERT_EQ(e.engine.holds(a), want.count(a) != 0)
              << round << " " << trial << " " << step << " " << a;
        }
        const int a = static_cast<int>(random() % e.n);
        added.insert(a);
        e.engine.add(a);
      }
    }
  }
}

}  // namespace
