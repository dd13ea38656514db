#include "analysis/fd_closure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

// The closure of z under the dependencies of f that on leaves in, from the
// definition: every one whose left side z holds adds its right side, until
// none adds anything.
std::set<int> byDefinition(const std::vector<IdDependency>& f,
                           const std::vector<char>& on, std::set<int> z) {
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (!on[i] || !std::all_of(f[i].left.begin(), f[i].left.end(),
                                 [&](int a) { return z.count(a) != 0; })) {
        continue;
      }
      for (int b : f[i].right) grew |= z.insert(b).second;
    }
  }
  return z;
}

std::set<int> held(const FdClosure& c, int n) {
  std::set<int> out;
  for (int a = 0; a < n; ++a) {
    if (c.holds(a)) out.insert(a);
  }
  return out;
}

// Random lists whose left sides mostly share a few attributes, as a family
// of dependencies shares a common one, closed from random starts one after
// another on the same closure, with dependencies switched off and on, and
// each closure extended by one more attribute: each against the definition, and
// every attribute taken once, in members(). Triggered by pairs, the same
// closures take their attributes and apply their dependencies in the same
// order.
TEST(FdClosureTest, ClosesAsTheDefinitionDoesOneClosureAfterAnother) {
  std::mt19937 rng(20261221u);
  const int n = 9;
  for (int round = 0; round < 300; ++round) {
    std::vector<IdDependency> f;
    const int size = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < size; ++i) {
      IdDependency d;
      for (int a = 0; a < n; ++a) {
        // Attributes 0 and 1 are on most left sides.
        if (rng() % (a < 2 ? 4 : 2) != 0 && rng() % 3 == 0) d.left.push_back(a);
        if (a < 2 && rng() % 4 != 0) d.left.push_back(a);
      }
      std::sort(d.left.begin(), d.left.end());
      d.left.erase(std::unique(d.left.begin(), d.left.end()), d.left.end());
      d.right.push_back(static_cast<int>(rng() % n));
      f.push_back(std::move(d));
    }
    FdClosure closure(f, n);
    FdClosure paired(f, n, nullptr, FdClosure::Triggers::pairs);
    std::vector<char> on(f.size(), 1);
    for (int k = 0; k < 8; ++k) {
      const int i = static_cast<int>(rng() % f.size());
      if (rng() % 3 == 0) {
        on[i] = !on[i];
        if (on[i]) {
          closure.enable(i);
          paired.enable(i);
        } else {
          closure.disable(i);
          paired.disable(i);
        }
      }
      std::vector<int> start;
      for (int a = 0; a < n; ++a) {
        if (rng() % 3 == 0) start.push_back(a);
      }
      ASSERT_TRUE(closure.close(start));
      ASSERT_TRUE(paired.close(start));
      auto sameWay = [&] {
        EXPECT_TRUE(
            std::equal(closure.members().begin(), closure.members().end(),
                       paired.members().begin(), paired.members().end()))
            << round << " " << k;
        EXPECT_TRUE(
            std::equal(closure.applied().begin(), closure.applied().end(),
                       paired.applied().begin(), paired.applied().end()))
            << round << " " << k;
      };
      sameWay();
      const std::set<int> expected =
          byDefinition(f, on, std::set<int>(start.begin(), start.end()));
      EXPECT_EQ(held(closure, n), expected) << round << " " << k;
      std::set<int> members(closure.members().begin(), closure.members().end());
      EXPECT_EQ(members.size(), closure.members().size());
      EXPECT_EQ(members, expected);
      for (int d : closure.applied()) {
        EXPECT_TRUE(on[d]);
        EXPECT_TRUE(std::all_of(f[d].left.begin(), f[d].left.end(),
                                [&](int a) { return expected.count(a); }));
      }
      // Switched off before the closure is extended, a dependency stays off
      // for the rest of it.
      const int j = static_cast<int>(rng() % f.size());
      if (on[j] && rng() % 2 == 0) {
        on[j] = 0;
        closure.disable(j);
        paired.disable(j);
      }
      const int more = static_cast<int>(rng() % n);
      closure.extend(more);
      paired.extend(more);
      sameWay();
      std::set<int> grown = expected;
      grown.insert(more);
      EXPECT_EQ(held(closure, n), byDefinition(f, on, grown));
    }
  }
}

// A closure told to stop stops at the first attribute it is told so of,
// and the next closure starts afresh.
TEST(FdClosureTest, StopsWhereItIsToldAndStartsAfresh) {
  const std::vector<IdDependency> f = {
      {{0}, {1}}, {{1, 3}, {2}}, {{1}, {3}}, {{2}, {4}}};
  FdClosure closure(f, 5);
  EXPECT_FALSE(
      closure.close(std::vector<int>{0}, [](int a) { return a != 3; }));
  EXPECT_TRUE(closure.holds(3));
  EXPECT_FALSE(closure.holds(4));
  EXPECT_TRUE(closure.close(std::vector<int>{0}));
  EXPECT_EQ(held(closure, 5), (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(closure.close(std::vector<int>{3}));
  EXPECT_EQ(held(closure, 5), (std::set<int>{3}));
}

}  // namespace
