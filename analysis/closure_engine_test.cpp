#include "analysis/closure_engine.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "analysis/attribute_ids.h"
#include "model/dependency.h"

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

}  // namespace
