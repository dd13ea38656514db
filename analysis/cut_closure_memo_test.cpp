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

// The closure of start under random dependencies over 12 attributes, by
// applying them until nothing changes.
static std::uint64_t closureOf(
    const std::vector<std::pair<std::uint64_t, std::uint64_t>>& f,
    std::uint64_t start) {
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [left, right] : f) {
      if ((left & ~start) == 0 && (start | right) != start) {
        start |= right;
        grew = true;
      }
    }
  }
  return start;
}

// Cut closures of random starts, cut to the first ten of twelve attributes,
// are remembered; what implied tells of another start must lie in its cut
// closure, and be the whole of it when it says exact. Some queries must be
// exact without being remembered, or the shortcut would never apply.
TEST(CutClosureMemoTest, ImpliesOnlyWhatTheClosureHolds) {
  const std::uint64_t cut = (std::uint64_t{1} << 10) - 1;
  int exactNew = 0;
  for (int round = 0; round < 200; ++round) {
    std::mt19937_64 random(round);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> f;
    const int count = 4 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      std::uint64_t left = 0;
      for (int k = 0; k < 1 + static_cast<int>(random() % 3); ++k) {
        left |= std::uint64_t{1} << (random() % 12);
      }
      f.push_back({left, std::uint64_t{1} << (random() % 12)});
    }
    CutClosureMemo memo(1000);
    for (int step = 0; step < 200; ++step) {
      const int j = static_cast<int>(random() % 2);
      std::uint64_t from = 0;
      for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k) {
        from |= std::uint64_t{1} << (random() % 10);
      }
      const std::uint64_t want = closureOf(f, from) & cut;
      if (j == 1) {
        // Another component's closures tell nothing of this one.
        memo.remember(j, from, cut);
        continue;
      }
      bool exact = false;
      const std::uint64_t known = memo.implied(j, from, exact);
      ASSERT_EQ(known & ~want, 0u) << round << " " << step;
      ASSERT_EQ(known & from, from);
      if (exact) {
        ASSERT_EQ(known, want) << round << " " << step;
        exactNew += memo.find(j, from) == nullptr;
      }
      if (random() % 2 == 0) memo.remember(j, from, want);
    }
  }
  EXPECT_GT(exactNew, 0);
}
