#include "analysis/attribute_ranks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "io/reader.h"

namespace {

// Checks the ranks against the graph itself, walked by a plain search from
// every attribute: an edge never leads down, attributes rank equal exactly
// when each reaches the other, and the largest class is the largest such
// group.
TEST(AttributeRanksTest, RanksGrowAlongEdgesAndTieExactlyOnCycles) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + static_cast<int>(random() % 12);
    std::string text = "\n";
    for (int k = static_cast<int>(random() % 25); k > 0; --k) {
      for (int q = static_cast<int>(random() % 3); q > 0; --q) {
        text += std::string(1, 'a' + random() % n) + ",";
      }
      text += "->" + std::string(1, 'a' + random() % n) + "\n";
    }
    std::istringstream in(text);
    const Input input = readInput(in, {}, HashKey{5, 6});
    const DependencyIndex index(input);
    const int count = input.names().size();
    const AttributeRanks ranks(index, count);
    std::vector<std::vector<char>> reach(count, std::vector<char>(count, 0));
    for (int a = 0; a < count; ++a) {
      std::vector<int> stack{a};
      reach[a][a] = 1;
      while (!stack.empty()) {
        const int x = stack.back();
        stack.pop_back();
        for (int i : index.uses(x)) {
          for (int b : index.right(i)) {
            if (!reach[a][b]) {
              reach[a][b] = 1;
              stack.push_back(b);
            }
          }
        }
      }
    }
    std::map<int, std::size_t> classes;
    for (int a = 0; a < count; ++a) {
      ++classes[ranks[a]];
      for (int b = 0; b < count; ++b) {
        if (reach[a][b]) {
          ASSERT_LE(ranks[a], ranks[b]) << text;
        }
        ASSERT_EQ(ranks[a] == ranks[b], reach[a][b] && reach[b][a]) << text;
      }
    }
    std::size_t largest = 0;
    for (const auto& [rank, size] : classes) largest = std::max(largest, size);
    EXPECT_EQ(ranks.largestClass(), largest) << text;
  }
}

}  // namespace
