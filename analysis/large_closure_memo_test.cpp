#include "analysis/large_closure_memo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ids = std::vector<int>;

TEST(LargeClosureMemoTest, RemembersAStartTheSecondTimeWhateverItsOrder) {
  LargeClosureMemo memo(HashKey{7, 8}, 64, 1000);
  EXPECT_EQ(memo.find(3, Ids{5, 1, 9}), nullptr);
  EXPECT_FALSE(memo.shouldRemember(false));  // seen once
  EXPECT_EQ(memo.find(3, Ids{9, 5, 1}), nullptr);
  ASSERT_TRUE(memo.shouldRemember(false));  // again
  memo.remember(Ids{12, 4});

  const std::vector<int>* gains = memo.find(3, Ids{1, 9, 5});
  ASSERT_NE(gains, nullptr);
  EXPECT_EQ(*gains, (Ids{4, 12}));
  // Another component, a start with one more or one less attribute.
  EXPECT_EQ(memo.find(4, Ids{1, 5, 9}), nullptr);
  EXPECT_EQ(memo.find(3, Ids{1, 5}), nullptr);
  EXPECT_EQ(memo.find(3, Ids{1, 5, 9, 2}), nullptr);
  EXPECT_NE(memo.find(3, Ids{5, 9, 1}), nullptr);
}

TEST(LargeClosureMemoTest, EagerRemembersAtOnceAndRoomRunsOut) {
  // Room for two attributes of starts and gains in all.
  LargeClosureMemo memo(HashKey{1, 1}, 64, 2);
  memo.find(0, Ids{1});
  ASSERT_TRUE(memo.shouldRemember(true));
  memo.remember(Ids{2});
  memo.find(0, Ids{3});
  EXPECT_FALSE(memo.shouldRemember(true));
  EXPECT_FALSE(memo.shouldRemember(false));
  ASSERT_NE(memo.find(0, Ids{1}), nullptr);
}

// One slot of starts seen once: a second start in between makes the first
// look new again, so that it is only forgotten, never mistaken.
TEST(LargeClosureMemoTest, AStartSeenOnceIsForgottenOnACollision) {
  LargeClosureMemo memo(HashKey{2, 3}, 1, 1000);
  memo.find(0, Ids{1});
  EXPECT_FALSE(memo.shouldRemember(false));
  memo.find(0, Ids{2});
  EXPECT_FALSE(memo.shouldRemember(false));
  memo.find(0, Ids{1});
  EXPECT_FALSE(memo.shouldRemember(false));
  EXPECT_TRUE(memo.shouldRemember(false));  // the same start, right after
}

}  // namespace
