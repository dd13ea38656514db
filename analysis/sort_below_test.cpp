#include "analysis/sort_below.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Lists on both sides of the length where the digits take over, with
// bounds that need one, two and three digits and the largest int, many
// repeats and a scratch left longer by an earlier list: each comes out as
// std::sort puts it.
TEST(SortBelowTest, SortsAsStdSort) {
  std::mt19937 random(5);
  std::vector<int> scratch;
  const std::size_t lengths[] = {0,
                                 1,
                                 2,
                                 kSortShortest - 1,
                                 kSortShortest,
                                 kSortShortest + 1,
                                 3 * kSortShortest + 7,
                                 100000};
  const int bounds[] = {1,    2,       2047,          2048,
                        2049, 1 << 22, (1 << 22) + 1, 2147483647};
  for (std::size_t length : lengths) {
    for (int below : bounds) {
      std::vector<int> list(length);
      for (int& v : list) {
        v = static_cast<int>(random() % static_cast<unsigned>(below));
      }
      if (length > 2) list[1] = below - 1;
      std::vector<int> want = list;
      std::sort(want.begin(), want.end());
      sortBelow(list, below, scratch);
      EXPECT_EQ(list, want) << length << " below " << below;
    }
  }
}

}  // namespace
