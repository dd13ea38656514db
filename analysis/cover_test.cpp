#include "analysis/cover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
      // A -> E holds through B -> C, dropped after it; what A reaches
      // then no longer derives E.
      {{"A->E", "A->B", "B->C", "B->D", "D->A", "D->E", "E->C", "C->E"},
       "A->B; B->D; D->A,E; E->C; C->E"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    Schema s("A,B,C,D,E\n", c.fds);
    EXPECT_EQ(dependenciesText(s.input, minimalCover(s.input)), c.cover)
        << c.fds.size();
  }
}

// An attribute that nothing derives is kept without a test only when every
// dependency deriving the right side needs it: B, C -> A loses B to a later
// C -> A, past the first chunk of redundancy tests, and stays first.
TEST(CoverTest, DropsANonDerivedAttributeThatAnotherDerivationLacks) {
  std::vector<std::string> fds = {"B,C->A"};
  std::string cover = "C->A";
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    fds.push_back("P" + n + "->Q" + n);
    cover += "; P" + n + "->Q" + n;
  }
  fds.push_back("C->A");
  Schema s("A,B,C\n", fds);
  EXPECT_EQ(dependenciesText(s.input, minimalCover(s.input)), cover);
}

}  // namespace

namespace {

// The closure of x under f, by applying dependencies until none adds.
std::vector<char> naiveClosure(const std::vector<IdDependency>& f,
                               const std::vector<int>& x, int n) {
  std::vector<char> in(static_cast<std::size_t>(n), 0);
  for (int a : x) in[a] = 1;
  for (bool grew = true; grew;) {
    grew = false;
    for (const IdDependency& d : f) {
      bool all = true;
      for (int b : d.left) all = all && in[b];
      if (!all) continue;
      for (int b : d.right) {
        if (!in[b]) {
          in[b] = 1;
          grew = true;
        }
      }
    }
  }
  return in;
}

bool impliesAll(const std::vector<IdDependency>& f,
                const std::vector<IdDependency>& g, int n) {
  for (const IdDependency& d : g) {
    const std::vector<char> in = naiveClosure(f, d.left, n);
    for (int b : d.right) {
      if (!in[b]) return false;
    }
  }
  return true;
}

// Whether cover is a minimal cover of f: equivalent to it, and no
// dependency of it, split by right attribute, nor any left attribute of
// one, may be left out.
::testing::AssertionResult isMinimalCover(
    const std::vector<IdDependency>& cover, const std::vector<IdDependency>& f,
    int n) {
  if (!impliesAll(cover, f, n)) {
    return ::testing::AssertionFailure() << "does not imply the set";
  }
  if (!impliesAll(f, cover, n)) {
    return ::testing::AssertionFailure() << "not implied by the set";
  }
  std::vector<IdDependency> split;
  for (const IdDependency& d : cover) {
    for (int b : d.right) split.push_back({d.left, {b}});
  }
  for (std::size_t i = 0; i < split.size(); ++i) {
    std::vector<IdDependency> others = split;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    if (impliesAll(others, {split[i]}, n)) {
      return ::testing::AssertionFailure() << "redundant: " << i;
    }
    for (std::size_t k = 0; k < split[i].left.size(); ++k) {
      IdDependency less = split[i];
      less.left.erase(less.left.begin() + static_cast<std::ptrdiff_t>(k));
      if (impliesAll(split, {less}, n)) {
        return ::testing::AssertionFailure()
               << "extraneous left attribute: " << i << " " << k;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Random sets, most dependencies from one attribute and many to the same
// few targets, in cycles and chains, so that the redundancy tests lean on
// what earlier tests from one attribute found while others are dropped.
// The large ones, of hundreds of dependencies over a few dozen attributes,
// are dropped mostly by what is kept before them, as the set grows, where
// the closures of single attributes found earlier answer later tests.
TEST(CoverTest, IsAMinimalCoverOfRandomSets) {
  std::uint64_t seed = 88172645463325252ULL;
  auto next = [&](int bound) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<int>(seed % static_cast<std::uint64_t>(bound));
  };
  struct Size {
    int rounds, fewestAttributes, attributes, fewest, dependencies;
    int twoLeft;   // of five, how many have two attributes on the left
    bool three;    // half of those three
    int anyRight;  // one in anyRight goes to any attribute
  };
  for (const Size size : {Size{3000, 3, 6, 2, 12, 1, false, 3},
                          Size{60, 20, 60, 260, 900, 4, true, 1}}) {
    for (int round = 0; round < size.rounds; ++round) {
      const int n = size.fewestAttributes + next(size.attributes);
      std::vector<IdDependency> f(
          static_cast<std::size_t>(size.fewest + next(size.dependencies)));
      for (IdDependency& d : f) {
        const int leftSize =
            next(5) < size.twoLeft ? 2 + (size.three && next(2) == 0) : 1;
        for (int k = 0; k < leftSize; ++k) {
          const int a = next(n);
          if (std::find(d.left.begin(), d.left.end(), a) == d.left.end()) {
            d.left.push_back(a);
          }
        }
        const int b = next(size.anyRight) == 0 ? next(n) : n - 1 - next(2);
        d.right.push_back(b);
      }
      SCOPED_TRACE(round);
      ASSERT_TRUE(isMinimalCover(minimalCover(f, n), f, n));
    }
  }
}

// The reduction's first test from b, for c, stops at c's rank and knows
// only part of b's closure; its second, for a, must not take that part for
// the whole: b derives h through m1 and m2, so h is extraneous in b,h -> a.
TEST(CoverTest, APartOfAClosureIsNotTakenForAllOfIt) {
  Schema s("b,e,c,m1,m2,h,a,z,y\n",
           {"b->m1", "b,e->c", "m1->m2", "m2->h", "b,h->a", "a->z", "y->e"});
  EXPECT_EQ(dependenciesText(s.input, minimalCover(s.input)),
            "b->m1,a; b,e->c; m1->m2; m2->h; a->z; y->e");
}

}  // namespace
