// Draws many small random input files, odd bytes and names included, and
// checks the repaired file that comes of each: it keeps every original
// line, reads back as the original with the added components, preserves
// its dependencies by preserve, joins losslessly by the chase, holds no
// added component that could be dropped, and says truly what each added
// component mends. The repair is planned with the preservation test's
// shortcuts taken where they pay, all of them and none; it is checked with
// the plain run's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/chase.h"
#include "analysis/preserve.h"
#include "analysis/repair.h"
#include "io/reader.h"
#include "io/repaired_input.h"
#include "tests/random_schema.h"
#include "tests/shortcut_modes.h"

namespace {

unsigned seed() {
  const char* text = std::getenv("FDPRESERVE_SEED");
  return text ? std::strtoul(text, nullptr, 10) : 20261220u;
}

bool preserves(const ReadInput& input) { return preserves(input.read()); }

bool lossless(const ReadInput& input) {
  ProjectedClosure test(input.read());
  return Chase(test).lossless();
}

// The byte ranges of the original file that must stand unchanged in the
// repaired one: everything before the empty line that ends the component
// block, and everything after it. Lines are split at LF as the line reader
// splits them; a line of nothing or of a lone CR before LF is empty.
struct Block {
  std::string before;
  std::string after;
  bool ended = false;  // by an empty line
};

Block blockOf(const std::string& text) {
  const std::size_t stop = std::min(text.find('\x1A'), text.size());
  std::size_t start = 0;
  while (start < stop) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos || lf >= stop) break;
    const std::string line = text.substr(start, lf - start);
    if (line.empty() || line == "\r") {
      return {text.substr(0, start), text.substr(lf + 1), true};
    }
    start = lf + 1;
  }
  // No empty line: the block runs on; a last line without LF may get one.
  return {text.substr(0, start), text.substr(stop), false};
}

std::string withComponents(const std::string& text,
                           const std::vector<std::vector<std::string>>& add) {
  std::ostringstream out;
  std::istringstream in(text);
  writeRepairedInput(text, readInput(in), add, out);
  return out.str();
}

// A repair that reaches its budget, or whose chases do, still adds
// components that preserve every dependency and make the join lossless;
// it says that it may not be minimal, and says nothing of the kind when the
// budget sufficed.
TEST(RepairPropertyTest, ASmallBudgetKeepsTheRepairValid) {
  std::mt19937 rng(seed() + 7);
  RandomInputShape shape;
  int incomplete = 0;
  for (int n = 0; n < 1500; ++n) {
    const std::string text = randomInput(rng, shape);
    ReadInput input(text);
    for (std::uint64_t units : {0, 1, 2, 5, 30}) {
      SCOPED_TRACE("case " + std::to_string(n) + ", budget " +
                   std::to_string(units) + ":\n" + text);
      Components components(input.read());
      ProjectedClosure test(input.read(), components);
      const Repair repair = planRepair(test, components, units);
      incomplete += !repair.complete;
      std::vector<std::vector<std::string>> added;
      for (const AddedComponent& c : repair.added) {
        std::vector<std::string> names;
        for (int a : c.attributes) names.push_back(test.names().name(a));
        added.push_back(names);
      }
      ReadInput back(withComponents(text, added));
      const int count = back.decomposition().getSize();
      ASSERT_TRUE(preserves(back));
      ASSERT_EQ(lossless(back), count > 0);
      ASSERT_EQ(repair.lossless, count > 0);
    }
  }
  EXPECT_GT(incomplete, 100);
}

TEST(RepairPropertyTest, RepairedFilesPreserveJoinLosslesslyAndKeepTheInput) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(seed());
    RandomInputShape shape;
    shape.pool = {"A", "B", "C", "D", "", " ", "e f", "g\r"};
    shape.oddBytes = true;
    int repaired = 0, keyed = 0;
    for (int n = 0; n < 5000 / mode.share; ++n) {
      const std::string text = randomInput(rng, shape);
      SCOPED_TRACE("case " + std::to_string(n) + ":\n" + text);
      ReadInput input(text);
      Components components(input.read());
      ProjectedClosure test(input.read(), components, mode.options);
      const Repair repair = planRepair(test, components);
      std::vector<std::vector<std::string>> added;
      for (const AddedComponent& c : repair.added) {
        std::vector<std::string> names;
        for (int a : c.attributes) names.push_back(test.names().name(a));
        added.push_back(names);
      }
      repaired += !added.empty();
      keyed += repair.keyAdded;
      const std::string out = withComponents(text, added);

      // Every original line stands unchanged.
      const Block block = blockOf(text);
      ASSERT_EQ(out.compare(0, block.before.size(), block.before), 0) << out;
      ASSERT_GE(out.size(), block.after.size());
      ASSERT_EQ(out.compare(out.size() - block.after.size(), block.after.size(),
                            block.after),
                0)
          << out;

      // It reads as the original components, then the added ones, and the
      // same dependencies.
      ReadInput back(out);
      const Decomposition& d = input.decomposition();
      const Decomposition& e = back.decomposition();
      ASSERT_EQ(e.getSize(), d.getSize() + static_cast<int>(added.size()));
      for (int j = 0; j < d.getSize(); ++j) ASSERT_TRUE(e[j] == d[j]);
      for (std::size_t k = 0; k < added.size(); ++k) {
        EXPECT_EQ(namesOf(e[d.getSize() + static_cast<int>(k)]), added[k]);
      }
      ASSERT_EQ(back.dependencies().getSize(), input.dependencies().getSize());
      for (int i = 0; i < input.dependencies().getSize(); ++i) {
        ASSERT_TRUE(back.dependencies()[i] == input.dependencies()[i]);
      }

      // Preserving, and lossless unless there is no component at all.
      EXPECT_TRUE(preserves(back));
      EXPECT_EQ(lossless(back), e.getSize() > 0);
      EXPECT_EQ(repair.lossless, e.getSize() > 0);

      // Each added component mends only dependencies that the original
      // components lose, and each lost one holds with the original
      // components and those that say they mend it.
      ProjectedClosure original(input.read());
      for (int i = 0; i < input.dependencies().getSize(); ++i) {
        std::vector<std::vector<std::string>> naming;
        for (std::size_t k = 0; k < repair.added.size(); ++k) {
          const std::vector<int>& m = repair.added[k].mends;
          if (std::find(m.begin(), m.end(), i) != m.end()) {
            naming.push_back(added[k]);
          }
        }
        if (original.holds(i)) {
          EXPECT_TRUE(naming.empty()) << "dependency " << i << " of " << out;
          continue;
        }
        ASSERT_FALSE(naming.empty()) << "dependency " << i << " of " << out;
        ReadInput with(withComponents(text, naming));
        ProjectedClosure mended(with.read());
        EXPECT_TRUE(mended.holds(i)) << "dependency " << i << " of " << out;
      }

      // No added component can be dropped: without it the result loses a
      // dependency, or, where a key was added, the join.
      for (std::size_t k = 0; k < added.size(); ++k) {
        std::vector<std::vector<std::string>> fewer = added;
        fewer.erase(fewer.begin() + static_cast<long>(k));
        ReadInput without(withComponents(text, fewer));
        const bool droppable =
            preserves(without) && (!repair.keyAdded || lossless(without));
        EXPECT_FALSE(droppable) << "added component " << k << " of " << out;
      }
    }
    EXPECT_GT(repaired, 1000 / mode.share);
    EXPECT_GT(keyed, 200 / mode.share);
  }
}

// Many lost dependencies from one or two attributes over a few attributes,
// most of which hold through the components added for earlier ones: the
// repair tells so from what earlier tests reached, without a test of its
// own, now through the closure of one attribute of X, now through the hub's,
// and finds the components each needs once all are planned. Planned with no
// room for what is known, with room for two attributes and with the
// default, it adds the same components in the same order and says the same
// of them, and in each plan every lost dependency holds with the original
// components and those that say they mend it.
TEST(RepairPropertyTest, WhatEarlierTestsReachedChangesNoComponent) {
  const std::vector<std::string> pool = {"A", "B", "C", "D", "E",
                                         "F", "G", "H", "I"};
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(seed() + 11);
    auto below = [&](int n) {
      return std::uniform_int_distribution<int>(0, n - 1)(rng);
    };
    // Lost dependencies checked, and plans with room whose mends differ
    // from those of the plan without: the cases reach the other ways to
    // the components a dependency needs.
    int mended = 0, otherWays = 0;
    for (int n = 0; n < 1000 / mode.share; ++n) {
      const int size = 4 + below(static_cast<int>(pool.size()) - 3);
      auto names = [&](int count) {
        std::vector<std::string> out;
        while (static_cast<int>(out.size()) < count) {
          const std::string& name = pool[below(size)];
          if (std::find(out.begin(), out.end(), name) == out.end()) {
            out.push_back(name);
          }
        }
        return out;
      };
      auto line = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) {
          text += (text.empty() ? "" : ",") + name;
        }
        return text;
      };
      std::string text;
      for (int j = below(4); j > 0; --j)
        text += line(names(1 + below(3))) + "\n";
      text += "\n";
      for (int i = 8 + below(20); i > 0; --i) {
        text += line(names(below(4) == 0 ? 2 : 1)) + "->" +
                line(names(1 + below(2))) + "\n";
      }
      SCOPED_TRACE("case " + std::to_string(n) + ":\n" + text);
      ReadInput input(text);
      ProjectedClosure original(input.read());
      std::vector<std::vector<std::string>> first;
      Repair firstRepair;
      for (std::size_t room :
           {std::size_t{0}, std::size_t{64}, kMostReachBytes}) {
        SCOPED_TRACE("room " + std::to_string(room));
        Components components(input.read());
        ProjectedClosure test(input.read(), components, mode.options);
        const Repair repair =
            planRepair(test, components, Budget::kDefault, room);
        std::vector<std::vector<std::string>> added;
        for (const AddedComponent& c : repair.added) {
          std::vector<std::string> names;
          for (int a : c.attributes) names.push_back(test.names().name(a));
          added.push_back(names);
        }
        if (room == 0) {
          first = added;
          firstRepair = repair;
        } else {
          ASSERT_EQ(added, first);
          EXPECT_EQ(repair.keyAdded, firstRepair.keyAdded);
          EXPECT_EQ(repair.lossless, firstRepair.lossless);
          EXPECT_EQ(repair.originalLossless, firstRepair.originalLossless);
          EXPECT_EQ(repair.originalPreserving, firstRepair.originalPreserving);
          EXPECT_EQ(repair.complete, firstRepair.complete);
          EXPECT_EQ(repair.newAttributes, firstRepair.newAttributes);
          for (std::size_t k = 0; k < added.size(); ++k) {
            if (repair.added[k].mends != firstRepair.added[k].mends) {
              ++otherWays;
              break;
            }
          }
        }
        for (int i = 0; i < input.dependencies().getSize(); ++i) {
          std::vector<std::vector<std::string>> naming;
          for (std::size_t k = 0; k < repair.added.size(); ++k) {
            const std::vector<int>& m = repair.added[k].mends;
            if (std::find(m.begin(), m.end(), i) != m.end()) {
              naming.push_back(added[k]);
            }
          }
          if (original.holds(i)) {
            EXPECT_TRUE(naming.empty()) << "dependency " << i;
            continue;
          }
          mended += room != 0;
          ReadInput with(withComponents(text, naming));
          EXPECT_TRUE(ProjectedClosure(with.read()).holds(i))
              << "dependency " << i;
        }
      }
    }
    EXPECT_GT(mended, 10000 / mode.share);
    EXPECT_GT(otherWays, 200 / mode.share);
  }
}

}  // namespace
