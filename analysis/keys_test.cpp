#include "analysis/keys.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/design_names.h"
#include "tests/schema.h"

namespace {

KeySet keysOf(const Schema& s, std::uint64_t units = Budget::kDefault) {
  std::vector<IdDependency> cover = minimalCover(s.input);
  std::vector<int> all(static_cast<std::size_t>(s.input.names().size()));
  std::iota(all.begin(), all.end(), 0);
  Budget budget(units);
  return candidateKeys(all, cover, s.input.names().size(), budget);
}

TEST(KeysTest, FindsEveryKey) {
  struct Case {
    std::vector<std::string> fds;
    std::string keys;
  } cases[] = {
      {{}, "A,B,C,D"},
      {{"A->B,C,D"}, "A"},
      {{"A->B", "B->C", "C->D", "D->A"}, "A B C D"},
      {{"A,B->C", "C->B", "C->D"}, "A,B A,C"},
      {{"->A", "B->C,D"}, "B"},
      {{"A->B", "B->A", "C->D", "D->C"}, "A,C A,D B,C B,D"},
      // Only a key found from a second one reaches the third.
      {{"A,B->C,D", "C->A", "D->B"}, "A,B A,D B,C C,D"},
  };
  for (const Case& c : cases) {
    Schema s("A,B,C,D\n", c.fds);
    const KeySet k = keysOf(s);
    EXPECT_TRUE(k.complete);
    EXPECT_EQ(setsText(s.input, k.keys), c.keys) << c.fds.size();
  }
}

// n pairs A_i <-> B_i have 2^n keys: the budget stops the enumeration with
// the keys found so far, every one a key, and says it is not complete.
TEST(KeysTest, StopsAtTheBudgetWithTrueKeysOnly) {
  std::vector<std::string> fds;
  std::string component;
  const int n = 10;
  for (int i = 0; i < n; ++i) {
    const std::string a = std::string("A").append(std::to_string(i));
    const std::string b = std::string("B").append(std::to_string(i));
    fds.push_back(a + "->" + b);
    fds.push_back(b + "->" + a);
    component += (i ? "," : "") + a + "," + b;
  }
  Schema s(component + "\n", fds);
  const KeySet all = keysOf(s);
  EXPECT_TRUE(all.complete);
  EXPECT_EQ(all.keys.size(), std::size_t{1} << n);
  const KeySet some = keysOf(s, 200000);
  EXPECT_FALSE(some.complete);
  EXPECT_GT(some.keys.size(), 0u);
  EXPECT_LT(some.keys.size(), all.keys.size());
  for (std::size_t k = 0; k < some.keys.size(); ++k) {
    EXPECT_EQ(some.keys[k], all.keys[k]);  // the same order, a prefix
  }
}

// A dependency whose left side lies outside the attributes could link two
// of them unseen: the keys found are keys, but not said to be all.
TEST(KeysTest, ADependencyFromOutsideLeavesThemIncomplete) {
  Schema s("A,B,C\n", {"A->D", "D->B", "B->C"});
  std::vector<IdDependency> f = minimalCover(s.input);
  Budget budget;
  const KeySet k = candidateKeys(idsOf(s.input, {"A", "B", "C"}), f, 4, budget);
  EXPECT_FALSE(k.complete);
  EXPECT_EQ(setsText(s.input, k.keys), "A");
}

}  // namespace
