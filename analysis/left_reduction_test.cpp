#include "analysis/left_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/input.h"
#include "tests/plain_closure.h"
#include "tests/schema.h"

namespace {

// Random dependencies over few attributes, so that left sides can be
// reduced in many ways; checked against the definition: what is kept lies
// in x, derives y, and no attribute of it can go. Each is reduced again
// under every budget, so the memo of closures answers the later ones. The
// second shape has left sides long enough that more than a few attributes
// of x are used, which are halved; the third has more dependencies, so that
// of a long left side some attributes follow from the others or from
// nothing while the rest nothing derives, and x holds most attributes.
TEST(LeftReductionTest, KeepsAMinimalPartOfTheLeftSideThatDerivesTheRight) {
  struct Shape {
    int fewestAttributes, moreAttributes, longestLeft, mostDependencies;
    int leftOutOneIn;  // of the attributes, from x
  };
  std::mt19937 rng(20261221u);
  for (const Shape shape : {Shape{3, 8, 3, 10, 2}, Shape{12, 12, 12, 10, 2},
                            Shape{14, 4, 14, 24, 8}})
    for (int n = 0; n < 400; ++n) {
      const int attributes = shape.fewestAttributes +
                             static_cast<int>(rng() % shape.moreAttributes);
      auto name = [](int a) {
        return std::string(1, static_cast<char>('A' + a));
      };
      std::vector<std::string> fds;
      const int count = 1 + static_cast<int>(rng() % shape.mostDependencies);
      for (int i = 0; i < count; ++i) {
        std::string line;
        const int left = static_cast<int>(rng() % shape.longestLeft);
        for (int k = 0; k < left; ++k) {
          if (k > 0) line += ',';
          line += name(static_cast<int>(rng() % attributes));
        }
        line += "->" + name(static_cast<int>(rng() % attributes));
        fds.push_back(line);
      }
      std::string all;
      for (int a = 0; a < attributes; ++a) {
        if (a > 0) all += ',';
        all += name(a);
      }
      Schema s(all + "\n", fds);
      DependencyIndex f(s.input);
      const int ids = s.input.names().size();
      LeftReduction reduction(f, ids, HashKey{3, 4});
      // The same reductions under another key of the memo of closures, which
      // no result may depend on.
      LeftReduction otherKey(f, ids, HashKey{11, 12});
      for (int trial = 0; trial < 4; ++trial) {
        std::vector<int> x;
        for (int a = 0; a < ids; ++a) {
          if (rng() % shape.leftOutOneIn) x.push_back(a);
        }
        std::shuffle(x.begin(), x.end(), rng);
        const std::set<int> closure =
            plainClosure(f, std::set<int>(x.begin(), x.end()));
        std::vector<int> y;
        for (int b : closure) {
          if (std::find(x.begin(), x.end(), b) == x.end() && rng() % 2) {
            y.push_back(b);
          }
        }
        auto derivesY = [&](const std::vector<int>& z) {
          const std::set<int> c =
              plainClosure(f, std::set<int>(z.begin(), z.end()));
          return std::all_of(y.begin(), y.end(),
                             [&](int b) { return c.count(b) != 0; });
        };
        for (std::uint64_t units : {Budget::kDefault, std::uint64_t{0},
                                    std::uint64_t{1}, std::uint64_t{3}}) {
          Budget budget(units);
          bool complete = true;
          const std::vector<int> kept =
              reduction.reduce(x, y, budget, complete);
          SCOPED_TRACE("case " + std::to_string(n) + ", budget " +
                       std::to_string(units));
          Budget same(units);
          bool alsoComplete = true;
          ASSERT_EQ(otherKey.reduce(x, y, same, alsoComplete), kept);
          ASSERT_EQ(alsoComplete, complete);
          // In x, in x's order, once each.
          std::size_t at = 0;
          for (int a : kept) {
            while (at < x.size() && x[at] != a) ++at;
            ASSERT_LT(at, x.size());
            ++at;
          }
          ASSERT_TRUE(derivesY(kept));
          if (units == Budget::kDefault) {
            ASSERT_TRUE(complete);
          }
          if (!complete) continue;
          for (std::size_t k = 0; k < kept.size(); ++k) {
            std::vector<int> less = kept;
            less.erase(less.begin() + static_cast<long>(k));
            ASSERT_FALSE(derivesY(less))
                << "attribute " << kept[k] << " can go";
          }
        }
      }
    }
}

// The attributes of s whose names begin with x, in id order, and the id
// of the one named name.
std::vector<int> xsOf(const Schema& s) {
  std::vector<int> x;
  for (int a = 0; a < s.input.names().size(); ++a) {
    if (s.input.names().name(a)[0] == 'x') x.push_back(a);
  }
  return x;
}
int idOf(const Schema& s, const std::string& name) {
  for (int a = 0; a < s.input.names().size(); ++a) {
    if (s.input.names().name(a) == name) return a;
  }
  return -1;
}

// One left side of many attributes that the right side needs all of: the
// halving finds that each is needed without a closure per attribute, and a
// budget that allows no halving leaves the derivation's attributes.
TEST(LeftReductionTest, ALongLeftSideThatIsAllNeeded) {
  std::string left;
  for (int a = 0; a < 300; ++a) {
    if (a > 0) left += ',';
    left += 'x';
    left += std::to_string(a);
  }
  Schema s(left + "\n", {left + "->y", left + ",z->w"});
  DependencyIndex f(s.input);
  LeftReduction reduction(f, s.input.names().size(), HashKey{5, 6});
  std::vector<int> x = xsOf(s);
  const int y = idOf(s, "y");
  x.push_back(y);  // the right side in the left side: not used
  const std::vector<int> ys{y};
  Budget budget(20);
  bool complete = true;
  std::vector<int> kept = reduction.reduce(x, ys, budget, complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(kept.size(), 300u);
}

// Two dependencies derive y, the first from twelve attributes and the
// second from two of them: only the two that both need are kept without a
// test, and the other ten go.
TEST(LeftReductionTest, OnlyWhatEveryDerivationNeedsIsKeptUntested) {
  std::string all;
  for (int a = 0; a < 12; ++a) all += (a > 0 ? ",x" : "x") + std::to_string(a);
  Schema s(all + "\n", {all + "->y", "x0,x1->y"});
  DependencyIndex f(s.input);
  LeftReduction reduction(f, s.input.names().size(), HashKey{5, 6});
  std::vector<int> x = xsOf(s);
  const int y = idOf(s, "y");
  const std::vector<int> ys{y};
  Budget budget;
  bool complete = true;
  const std::vector<int> kept = reduction.reduce(x, ys, budget, complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(kept, (std::vector<int>{x[0], x[1]}));
}

// What follows from nothing needs no attribute of x, and no budget.
TEST(LeftReductionTest, WhatFollowsFromNothingNeedsNothing) {
  Schema s("A,B,C\n", {"->C", "C->D", "A->B"});
  DependencyIndex f(s.input);
  LeftReduction reduction(f, s.input.names().size(), HashKey{5, 6});
  auto id = [&](const std::string& name) {
    for (int a = 0; a < s.input.names().size(); ++a) {
      if (s.input.names().name(a) == name) return a;
    }
    return -1;
  };
  const std::vector<int> x{id("A"), id("B")};
  const std::vector<int> y{id("D")};
  Budget none(0);
  bool complete = true;
  EXPECT_TRUE(reduction.reduce(x, y, none, complete).empty());
  EXPECT_TRUE(complete);
  // And the reduction that follows is not thrown off by it.
  const std::vector<int> b{id("B")};
  Budget some(10);
  EXPECT_EQ(reduction.reduce(x, b, some, complete), std::vector<int>{id("A")});
  EXPECT_TRUE(complete);
}

// An attribute of y with more dependencies deriving it than the quick
// question looks through, all but the last needing t, which nothing
// derives: the question must leave it open, and the closure finds that x0
// alone derives b through x0 -> x1 and the last one.
TEST(LeftReductionTest,
     ManyDerivationsNeedingWhatNothingDerivesLeaveTheClosure) {
  std::vector<std::string> fds;
  for (int k = 0; k < 300; ++k) {
    std::string line = "u";
    line += std::to_string(k);
    line += ",t->b";
    fds.push_back(line);
  }
  fds.push_back("x0->x1");
  fds.push_back("x1,x0->b");
  Schema s("x0,x1,b\n", fds);
  DependencyIndex f(s.input);
  LeftReduction reduction(f, s.input.names().size(), HashKey{7, 7});
  auto id = [&](const std::string& name) {
    for (int a = 0; a < s.input.names().size(); ++a) {
      if (s.input.names().name(a) == name) return a;
    }
    return -1;
  };
  const std::vector<int> x{id("x1"), id("x0")};
  const std::vector<int> y{id("b")};
  Budget budget;
  bool complete = true;
  EXPECT_EQ(reduction.reduce(x, y, budget, complete),
            std::vector<int>{id("x0")});
  EXPECT_TRUE(complete);
}

}  // namespace
