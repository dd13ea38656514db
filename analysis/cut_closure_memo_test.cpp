#include "analysis/cut_closure_memo.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <type_traits>
#include <utility>

static_assert(!std::is_copy_constructible_v<CutClosureMemo>);

// Random insertions and lookups, with keys that collide on their mask or
// their component, against a std::map: every lookup agrees, the first
// closure remembered for a key stays, and nothing is kept past the bound.
TEST(CutClosureMemoTest, AgreesWithAMapAndKeepsToItsBound) {
  for (std::size_t most :
       {std::size_t{0}, std::size_t{1}, std::size_t{700}, std::size_t{5000}}) {
    CutClosureMemo memo(most);
    std::map<std::pair<int, std::uint64_t>, std::uint64_t> expected;
    std::mt19937_64 random(most);
    for (int step = 0; step < 20000; ++step) {
      const int j = static_cast<int>(random() % 50);
      // Few distinct masks, one of them all ones, so that keys repeat.
      const std::uint64_t from =
          random() % 9 == 0 ? ~std::uint64_t{0} : random() % 300;
      if (random() % 2 == 0) {
        const std::uint64_t reached = from | random();
        memo.remember(j, from, reached);
        if (expected.size() < most)
          expected.emplace(std::pair(j, from), reached);
      }
      const std::uint64_t* found = memo.find(j, from);
      auto want = expected.find({j, from});
      ASSERT_EQ(found != nullptr, want != expected.end()) << step;
      if (found != nullptr) {
        ASSERT_EQ(*found, want->second) << step;
      }
    }
    EXPECT_EQ(memo.size(), expected.size());
    EXPECT_LE(memo.size(), most);
  }
}
