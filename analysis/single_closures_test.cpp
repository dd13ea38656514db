#include "analysis/single_closures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>

#include "analysis/dependency_index.h"
#include "io/reader.h"
#include "tests/plain_closure.h"

namespace {

// Every single closure holds exactly what the closure of the definition
// holds, asked for in any order and again; the empty set's too.
TEST(SingleClosuresTest, HoldExactlyThePlainClosures) {
  std::mt19937 random(13);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(random() % 70);
    std::string text = "\n";
    for (int k = static_cast<int>(random() % 90); k > 0; --k) {
      for (int q = static_cast<int>(random() % 3); q > 0; --q) {
        text.append("a").append(std::to_string(random() % n)).append(",");
      }
      text += "->a" + std::to_string(random() % n) + "\n";
    }
    std::istringstream in(text);
    const Input input = readInput(in, {}, HashKey{9, 9});
    const DependencyIndex index(input);
    const int count = input.names().size();
    ClosureEngine engine(index, count);
    const std::set<int> nothing = plainClosure(index, {});
    const std::vector<int> nothingList(nothing.begin(), nothing.end());
    SingleClosures singles(index, nothingList, count);
    for (int pass = 0; pass < 2; ++pass) {
      for (int a = count - 1; a >= 0; --a) {
        const std::uint64_t* closure = singles.of(a, engine);
        const std::set<int> want = plainClosure(index, {a});
        for (int b = 0; b < count; ++b) {
          ASSERT_EQ(SingleClosures::holds(closure, b), want.count(b) == 1)
              << a << " -> " << b << " in\n"
              << text;
          ASSERT_EQ(singles.inNothing(b), nothing.count(b) == 1);
        }
      }
    }
  }
}

// Attributes that derive one another by one-attribute left sides share one
// closure: a cycle of 200 with a tail of 100 keeps 101 bit sets, not 300,
// and each still holds exactly its own closure.
TEST(SingleClosuresTest, KeepOneClosureForACycle) {
  std::string text = "\n";
  for (int k = 0; k < 200; ++k) {
    text +=
        "c" + std::to_string(k) + "->c" + std::to_string((k + 1) % 200) + "\n";
  }
  for (int k = 0; k < 100; ++k) {
    text += "t" + std::to_string(k) + "->" +
            (k == 99 ? std::string("c0") : "t" + std::to_string(k + 1)) + "\n";
  }
  std::istringstream in(text);
  const Input input = readInput(in, {}, HashKey{9, 9});
  const DependencyIndex index(input);
  const int count = input.names().size();
  ClosureEngine engine(index, count);
  SingleClosures singles(index, {}, count);
  EXPECT_EQ(singles.bytes(), 101 * ((count + 63) / 64) * sizeof(std::uint64_t));
  for (int a = 0; a < count; ++a) {
    const std::uint64_t* closure = singles.of(a, engine);
    const std::set<int> want = plainClosure(index, {a});
    for (int b = 0; b < count; ++b) {
      ASSERT_EQ(SingleClosures::holds(closure, b), want.count(b) == 1)
          << input.names().name(a) << " -> " << input.names().name(b);
    }
  }
}

}  // namespace
