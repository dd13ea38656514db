#include "analysis/closure_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/attribute_ids.h"
#include "model/dependency.h"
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
  AttributeIds ids;
  DependencyIndex index(f, ids);
  const std::string a = "A";
  const int start = ids.intern(a);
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

// Up to 20 dependencies over the attributes A, B, ... of n, each with up to
// two attributes on the left, some with none.
Set<Dependency> randomDependencies(std::mt19937& random, int n) {
  Set<Dependency> f;
  const int m = static_cast<int>(random() % 20);
  for (int k = 0; k < m; ++k) {
    std::string line;
    const int left = static_cast<int>(random() % 3);
    for (int q = 0; q < left; ++q) {
      line += (q ? "," : "") + std::string(1, 'A' + random() % n);
    }
    line += "->" + std::string(1, 'A' + random() % n);
    f.push(Dependency(line));
  }
  return f;
}

// Both orders reach the closure of the definition, report each derived
// attribute once, and closeDerivedFirst stops where it is told to. Many
// closures run on one engine, so that counts left from one would show in
// the next; starts repeat attributes.
TEST(ClosureEngineTest, BothOrdersReachThePlainClosure) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const int n = 2 + static_cast<int>(random() % 12);
    const Set<Dependency> f = randomDependencies(random, n);
    AttributeIds ids;
    for (int a = 0; a < n; ++a) ids.intern(std::string(1, 'A' + a));
    DependencyIndex index(f, ids);
    ClosureEngine engine(index, ids.size());
    for (int trial = 0; trial < 10; ++trial) {
      std::vector<int> start;
      for (int q = static_cast<int>(random() % 4); q > 0; --q) {
        start.push_back(ids.intern(std::string(1, 'A' + random() % n)));
      }
      const std::set<int> want =
          plainClosure(index, std::set<int>(start.begin(), start.end()));
      for (bool derivedFirst : {false, true}) {
        std::set<int> got(start.begin(), start.end());
        std::vector<int> reported;
        auto onDerived = [&](int a) {
          reported.push_back(a);
          return got.insert(a).second;
        };
        const bool ran = derivedFirst
                             ? engine.closeDerivedFirst(start, onDerived)
                             : engine.close(start, onDerived);
        EXPECT_TRUE(ran);
        EXPECT_EQ(got, want) << derivedFirst;
        EXPECT_EQ(
            reported.size() + std::set<int>(start.begin(), start.end()).size(),
            want.size());
      }
      if (want.size() > start.size() + 1) {
        int calls = 0;
        EXPECT_FALSE(
            engine.closeDerivedFirst(start, [&](int) { return ++calls < 1; }));
        EXPECT_EQ(calls, 1);
      }
    }
  }
}

// An open closure holds, after each attribute added, the closure of the
// definition of all added so far, also after other closures on the engine
// have left their counts behind.
TEST(ClosureEngineTest, OpenClosureHoldsThePlainClosureOfWhatWasAdded) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    const int n = 2 + static_cast<int>(random() % 12);
    const Set<Dependency> f = randomDependencies(random, n);
    AttributeIds ids;
    for (int a = 0; a < n; ++a) ids.intern(std::string(1, 'A' + a));
    DependencyIndex index(f, ids);
    ClosureEngine engine(index, ids.size());
    for (int trial = 0; trial < 3; ++trial) {
      const int other = static_cast<int>(random() % n);
      engine.close({&other, 1}, [](int) { return true; });
      engine.open();
      std::set<int> added;
      for (int step = 0; step < 5; ++step) {
        const std::set<int> want = plainClosure(index, added);
        for (int a = 0; a < n; ++a) {
          ASSERT_EQ(engine.holds(a), want.count(a) != 0)
              << round << " " << trial << " " << step << " " << a;
        }
        const int a = static_cast<int>(random() % n);
        added.insert(a);
        engine.add(a);
      }
    }
  }
}

}  // namespace
