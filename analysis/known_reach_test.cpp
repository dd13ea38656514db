#include "analysis/known_reach.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// Random adds over universes on both sides of a word's width, checked
// against sets from the definition: what is known of a is the union of all
// that was added for it, and nothing for an attribute never added.
TEST(KnownReachTest, KnowsTheUnionOfWhatWasAdded) {
  std::mt19937 random(3);
  for (int n : {1, 2, 63, 64, 65, 130, 300}) {
    KnownReach known(n, std::size_t{1} << 20);
    std::vector<std::set<int>> want(n);
    std::vector<bool> added(n, false);
    for (int round = 0; round < 200; ++round) {
      const int a = static_cast<int>(random() % n);
      std::vector<int> reached;
      for (int k = static_cast<int>(random() % 6); k > 0; --k) {
        reached.push_back(static_cast<int>(random() % n));
      }
      if (!reached.empty()) reached.push_back(reached[0]);  // a repeat
      ASSERT_TRUE(known.add(a, reached));
      added[a] = true;
      want[a].insert(reached.begin(), reached.end());
    }
    for (int a = 0; a < n; ++a) {
      EXPECT_EQ(known.knows(a), added[a]) << n << " " << a;
      for (int b = 0; b < n; ++b) {
        EXPECT_EQ(known.has(a, b), want[a].count(b) != 0)
            << n << " " << a << " " << b;
      }
    }
  }
}

// The allowance bounds the sets made, not what goes into one made before;
// clear forgets everything and gives the room back.
TEST(KnownReachTest, KeepsSetsOnlyWithinItsAllowance) {
  const int n = 100;
  const std::vector<int> some = {0, 64, 99};
  KnownReach none(n, 0);
  EXPECT_FALSE(none.add(5, some));
  EXPECT_FALSE(none.knows(5));
  EXPECT_FALSE(none.has(5, 64));
  EXPECT_EQ(none.bytes(), 0u);

  KnownReach one(n, 1);
  EXPECT_FALSE(one.add(5, some));  // less than one set's room

  KnownReach measured(n, 1 << 20);
  EXPECT_EQ(measured.bytes(), 0u);
  measured.add(1, some);
  const std::size_t each = measured.bytes();
  ASSERT_GE(each, (n + 7) / 8u);

  KnownReach room(n, 2 * each);
  EXPECT_TRUE(room.add(1, some));
  EXPECT_TRUE(room.add(2, std::vector<int>{7}));
  EXPECT_FALSE(room.add(3, std::vector<int>{7}));
  EXPECT_FALSE(room.knows(3));
  EXPECT_TRUE(room.add(1, std::vector<int>{50}));  // one made before
  EXPECT_TRUE(room.has(1, 50) && room.has(1, 64) && !room.has(1, 7));
  EXPECT_EQ(room.bytes(), 2 * each);

  room.clear();
  EXPECT_FALSE(room.knows(1));
  EXPECT_FALSE(room.has(1, 50));
  EXPECT_EQ(room.bytes(), 0u);
  EXPECT_TRUE(room.add(3, std::vector<int>{7}));
  EXPECT_TRUE(room.has(3, 7));
}

}  // namespace
