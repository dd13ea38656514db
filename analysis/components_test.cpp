#include "analysis/components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/reader.h"

namespace {

using Ids = std::vector<int>;

Ids list(std::span<const int> s) { return Ids(s.begin(), s.end()); }

TEST(ComponentsTest, AddsLeavesOutAndTakesBackComponents) {
  std::istringstream in("A,B\nB,C\nA,C\n\nA->B\n");
  const Input input = readInput(in, {}, HashKey{1, 2});
  const int a = input.names().find("A"), b = input.names().find("B"),
            c = input.names().find("C");
  Components components(input);
  EXPECT_EQ(components.count(), 3);
  EXPECT_EQ(components.readCount(), 3);
  EXPECT_EQ(list(components.readHolding(b)), (Ids{0, 1}));
  EXPECT_TRUE(components.addedHolding(a).empty());
  EXPECT_TRUE(components.holds(2, c));
  EXPECT_FALSE(components.holds(1, a));

  const auto before = components.version();
  const int j = components.add(Ids{a, b, c}, Ids{a});
  const int k = components.add(Ids{b, c}, {});
  EXPECT_EQ(j, 3);
  EXPECT_EQ(k, 4);
  EXPECT_NE(components.version(), before);
  EXPECT_EQ(list(components.attributesOf(j)), (Ids{a, b, c}));
  EXPECT_EQ(list(components.addedHolding(c)), (Ids{3, 4}));
  EXPECT_EQ(list(components.determinedBy(a)), (Ids{3}));
  EXPECT_EQ(list(components.determiningPart(j)), (Ids{a}));
  EXPECT_TRUE(components.holds(j, a));
  // The components read do not list added ones.
  EXPECT_EQ(list(components.readHolding(b)), (Ids{0, 1}));

  const auto added = components.version();
  components.include(j, false);
  EXPECT_FALSE(components.isIncluded(j));
  EXPECT_EQ(list(components.addedHolding(c)), (Ids{4}));
  EXPECT_TRUE(components.determinedBy(a).empty());
  EXPECT_NE(components.version(), added);
  const auto left = components.version();
  components.include(j, false);  // already out: no change
  EXPECT_EQ(components.version(), left);
  components.include(j, true);
  EXPECT_EQ(list(components.addedHolding(c)), (Ids{4, 3}));
  EXPECT_EQ(list(components.determinedBy(a)), (Ids{3}));
}

TEST(ComponentsTest, KeepsADeterminingPartOnlyForComponentsMasksCanHold) {
  std::string names;
  for (int i = 0; i < 70; ++i) names += (i ? ",a" : "a") + std::to_string(i);
  std::istringstream in("\n" + names + "->x\n");
  const Input input = readInput(in, {}, HashKey{1, 2});
  Components components(input);
  Ids all;
  for (int i = 0; i < 65; ++i) all.push_back(i);
  const int large = components.add(all, Ids{0});
  all.pop_back();
  const int small = components.add(all, Ids{0});
  EXPECT_TRUE(components.determiningPart(large).empty());
  EXPECT_EQ(list(components.determiningPart(small)), (Ids{0}));
}

// The first component holding a dependency, against a scan of every
// component in input order; a bound on the candidates only ever says none.
TEST(ComponentsTest, FindsTheFirstComponentHoldingBothSides) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int j = 1 + static_cast<int>(random() % 6); j > 0; --j) {
      for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) {
        text += std::string(1, 'a' + random() % 6) + (k > 1 ? "," : "\n");
      }
    }
    std::istringstream in(text);
    const Input input = readInput(in, {}, HashKey{4, 4});
    const Components components(input);
    const int n = input.names().size();
    Ids x, y;
    for (int k = static_cast<int>(random() % 3); k > 0; --k) {
      x.push_back(static_cast<int>(random() % n));
    }
    for (int k = static_cast<int>(random() % 3); k > 0; --k) {
      y.push_back(static_cast<int>(random() % n));
    }
    int want = -1;
    for (int j = 0; j < components.count() && !x.empty() + !y.empty(); ++j) {
      auto in = [&](int a) {
        std::span<const int> r = components.attributesOf(j);
        return std::find(r.begin(), r.end(), a) != r.end();
      };
      if (std::all_of(x.begin(), x.end(), in) &&
          std::all_of(y.begin(), y.end(), in)) {
        want = j;
        break;
      }
    }
    ASSERT_EQ(components.firstHolding(x, y), want) << text;
    const int bounded = components.firstHolding(x, y, 1);
    ASSERT_TRUE(bounded == want || bounded == -1) << text;
  }
}

}  // namespace
