#include "analysis/projection.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/attribute_ranks.h"
#include "analysis/dependency_index.h"
#include "analysis/fd_closure.h"
#include "analysis/relation_tests.h"
#include "tests/design_names.h"
#include "tests/schema.h"

namespace {

Projection project(const Schema& s, const std::vector<std::string>& onto,
                   std::uint64_t units = Budget::kDefault) {
  const std::vector<IdDependency> f = minimalCover(s.input);
  Budget budget(units);
  return projectionOf(idsOf(s.input, onto), f, s.input.names().size(), budget);
}

// Each attribute outside is eliminated by combining what derives it with
// what needs it; dependencies outside and ones made redundant drop out.
TEST(ProjectionTest, EliminatesWhatLiesOutside) {
  struct Case {
    std::vector<std::string> fds;
    std::vector<std::string> onto;
    std::string projected;
  } cases[] = {
      {{"A->B", "B->C"}, {"A", "C"}, "A->C"},
      {{"A->B", "B->C", "C->D"}, {"A", "D"}, "A->D"},
      {{"A->B", "B,C->D", "D->E"}, {"A", "C", "E"}, "A,C->E"},
      {{"A->B", "B->A", "B->C"}, {"A", "C"}, "A->C"},
      {{"A->B", "C->D"}, {"A", "C"}, ""},
      {{"A->B", "B->C", "C->A"}, {"A", "C"}, "A->C; C->A"},
      {{"->B", "B->C"}, {"A", "C"}, "->C"},
  };
  for (const Case& c : cases) {
    Schema s("A,B,C,D,E\n", c.fds);
    const Projection p = project(s, c.onto);
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(dependenciesText(s.input, p.dependencies), c.projected)
        << c.fds.size();
  }
}

// A_i -> X_i, B_i -> X_i and X_1..X_n -> C project onto the A, B and C as
// 2^n dependencies, one for each choice of A_i or B_i: all within the
// default budget for a small n; past a small budget, only some of them,
// and said so.
TEST(ProjectionTest, StopsAtTheBudgetWithImpliedDependenciesOnly) {
  const int n = 6;
  std::vector<std::string> fds;
  std::vector<std::string> onto{"C"};
  std::string all;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    fds.push_back(std::string("A").append(k).append("->X").append(k));
    fds.push_back(std::string("B").append(k).append("->X").append(k));
    all.append(i ? "," : "").append("X").append(k);
    onto.push_back(std::string("A").append(k));
    onto.push_back(std::string("B").append(k));
  }
  fds.push_back(all + "->C");
  Schema s("C\n", fds);
  const Projection whole = project(s, onto);
  EXPECT_TRUE(whole.complete);
  EXPECT_EQ(whole.dependencies.size(), std::size_t{1} << n);
  const Projection part = project(s, onto, 500);
  EXPECT_FALSE(part.complete);
  EXPECT_LT(part.dependencies.size(), whole.dependencies.size());
}

// Projects f onto r both ways, by elimination and by the closures of r's
// subsets, with closure over f; each must be complete and give every
// subset of r the closure, cut to r, that f gives it.
::testing::AssertionResult bothWaysAgree(const std::vector<int>& r,
                                         const std::vector<IdDependency>& f,
                                         FdClosure& closure,
                                         RelationScratch& scratch, int n) {
  Budget b1, b2;
  const Projection eliminated = projectionOf(r, f, closure, scratch, b1, 0);
  const Projection enumerated = projectionOf(r, f, closure, scratch, b2, 64);
  if (!eliminated.complete || !enumerated.complete) {
    return ::testing::AssertionFailure() << "a projection is not complete";
  }
  for (unsigned subset = 0; subset < (1u << r.size()); ++subset) {
    std::vector<int> x;
    for (std::size_t k = 0; k < r.size(); ++k) {
      if (subset & (1u << k)) x.push_back(r[k]);
    }
    std::set<int> want;
    for (const auto* g :
         {&f, &eliminated.dependencies, &enumerated.dependencies}) {
      FdClosure c(*g, n);
      c.close(x);
      std::set<int> got;
      for (int a : r) {
        if (c.holds(a)) got.insert(a);
      }
      if (g == &f) {
        want = got;
      } else if (got != want) {
        return ::testing::AssertionFailure()
               << (g == &eliminated.dependencies ? "elimination"
                                                 : "the subsets")
               << " differ on subset " << subset;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Elimination and the closures of subsets give the same projection: on
// random dependencies over eight attributes, every subset of the relation
// has the same closure, cut to it, under both, and under f.
TEST(ProjectionTest, EliminationAndSubsetsAgree) {
  std::mt19937 random(21);
  const int n = 8;
  for (int round = 0; round < 400; ++round) {
    std::vector<IdDependency> raw;
    for (int k = 1 + static_cast<int>(random() % 10); k > 0; --k) {
      IdDependency d;
      for (int q = 1 + static_cast<int>(random() % 2); q > 0; --q) {
        d.left.push_back(static_cast<int>(random() % n));
      }
      std::sort(d.left.begin(), d.left.end());
      d.left.erase(std::unique(d.left.begin(), d.left.end()), d.left.end());
      d.right.push_back(static_cast<int>(random() % n));
      raw.push_back(d);
    }
    const std::vector<IdDependency> f = minimalCover(raw, n);
    std::vector<int> r;
    for (int a = 0; a < n; ++a) {
      if (random() % 2) r.push_back(a);
    }
    FdClosure closure(f, n);
    RelationScratch scratch(n);
    ASSERT_TRUE(bothWaysAgree(r, f, closure, scratch, n)) << round;
  }
}

// The same under a ranked closure, as the design part runs it, where a
// closure stops at the relation's highest rank: on random schemas over ten
// attributes whose dependencies mostly lead upwards, so that the ranks cut
// the closures, and some of which hold from nothing, both ways agree with f on
// every subset of a relation of up to ten attributes, and the subsets'
// dependencies all hold.
TEST(ProjectionTest, SubsetsAgreeUnderRanks) {
  std::mt19937 random(1221);
  const int n = 10;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> fds;
    for (int k = 2 + static_cast<int>(random() % 12); k > 0; --k) {
      std::string line;
      const int a = static_cast<int>(random() % n);
      // Now and then an empty left side, which holds from nothing.
      const int size = random() % 8 ? 1 + static_cast<int>(random() % 2) : 0;
      for (int q = size; q > 0; --q) {
        const int b = random() % 5 ? a - 1 - static_cast<int>(random() % 3)
                                   : static_cast<int>(random() % n);
        line.append(line.empty() ? "" : ",")
            .append(std::string(1, static_cast<char>('A' + (b + n) % n)));
      }
      line.append("->").append(std::string(1, static_cast<char>('A' + a)));
      fds.push_back(line);
    }
    Schema s("A,B,C,D,E,F,G,H,I,J\n", fds);
    const int count = s.input.names().size();
    const std::vector<IdDependency> f = minimalCover(s.input);
    const DependencyIndex index(s.input);
    const AttributeRanks ranks(index, count);
    FdClosure closure(f, count, &ranks);
    RelationScratch scratch(count);
    std::vector<int> r;
    for (int a = 0; a < count; ++a) {
      if (random() % 3) r.push_back(a);
    }
    ASSERT_TRUE(bothWaysAgree(r, f, closure, scratch, count))
        << round << " " << testing::PrintToString(fds);
  }
}

}  // namespace
