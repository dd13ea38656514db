/*
 * Checks cycleGroups against a brute-force answer on 300 random graphs of 1 to 40 keys. Each round
 * builds edge lists, hands them to cycleGroups as an Adjacency, searches the same lists from every
 * key, and compares the two results pair by pair.
 */
#include "analysis/cycle_groups.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// On random graphs, two keys share a part exactly when each reaches the
// other, found by a plain search from every key; the parts are numbered
// from 0 to count - 1.
TEST(CycleGroupsTest, JoinExactlyTheKeysThatReachEachOther) {
  // The fixed seed repeats the same graphs on every run.
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 40);
    std::vector<std::vector<int>> edges(static_cast<std::size_t>(n));
    // Draws 0 to 3n - 1 edges; self-loops and repeated edges can occur.
    for (int k = static_cast<int>(random() % (3 * n)); k > 0; --k) {
      edges[random() % n].push_back(static_cast<int>(random() % n));
    }
    const Adjacency next(n, [&](auto&& emit) {
      for (int v = 0; v < n; ++v) {
        for (int w : edges[v]) emit(v, w);
      }
    });
    int count = -1;
    const std::vector<int> group = cycleGroups(n, next, count);
    std::vector<std::vector<char>> reaches(static_cast<std::size_t>(n),
                                           std::vector<char>(n, 0));
    for (int s = 0; s < n; ++s) {
      std::vector<int> stack{s};
      // A key reaches itself without any edge, so the pair v == w agrees too.
      reaches[s][s] = 1;
      while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        for (int w : edges[v]) {
          if (!reaches[s][w]) {
            reaches[s][w] = 1;
            stack.push_back(w);
          }
        }
      }
    }
    std::vector<char> used(static_cast<std::size_t>(n), 0);
    for (int v = 0; v < n; ++v) {
      ASSERT_GE(group[v], 0);
      ASSERT_LT(group[v], count);
      used[group[v]] = 1;
      for (int w = 0; w < n; ++w) {
        ASSERT_EQ(group[v] == group[w], reaches[v][w] && reaches[w][v])
            << round << ": " << v << ", " << w;
      }
    }
    // A number that no key carries means count is too high.
    for (int g = 0; g < count; ++g) EXPECT_TRUE(used[g]) << g;
  }
}

}  // namespace
