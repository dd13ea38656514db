/*
 * Checks Components against hand-worked values and against slower reference computations. Small
 * inputs are read from text, a block of components, then a blank line and the dependencies, and
 * attributes are handled as the integer ids the input gives them. Two fixed examples pin down
 * numbering, list order and the size limit on determining parts. Two seeded random tests compare
 * firstHolding with a plain scan, and extend with leaving a component out and adding the longer
 * one. An Input is declared before the Components built on it, since it must outlive them.
 */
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

// Copies a span into a vector, because std::span has no operator== for EXPECT_EQ to use.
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
  // Added components are numbered on from those read: three were read, so these two get 3 and 4.
  const int j = components.add(Ids{a, b, c}, Ids{a});
  const int k = components.add(Ids{b, c}, {});
  EXPECT_EQ(j, 3);
  EXPECT_EQ(k, 4);
  EXPECT_NE(components.version(), before);
  EXPECT_EQ(list(components.attributesOf(j)), (Ids{a, b, c}));
  EXPECT_EQ(list(components.addedHolding(c)), (Ids{3, 4}));
  // Only j was given a determining part, so k is missing here although it is included as well.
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
  // The lists follow the latest inclusion, not the number: 3 was taken back in after 4 was added,
  // so it now stands behind it.
  EXPECT_EQ(list(components.addedHolding(c)), (Ids{4, 3}));
  EXPECT_EQ(list(components.determinedBy(a)), (Ids{3}));
}

TEST(ComponentsTest, KeepsADeterminingPartOnlyForComponentsMasksCanHold) {
  std::string names;
  for (int i = 0; i < 70; ++i) names += (i ? ",a" : "a") + std::to_string(i);
  // The leading empty line leaves the block of components empty; the one dependency brings in 71
  // attributes, so the ids 0 to 64 used below all exist.
  std::istringstream in("\n" + names + "->x\n");
  const Input input = readInput(in, {}, HashKey{1, 2});
  Components components(input);
  Ids all;
  // 65 attributes is one more than kMostDetermined; the pop_back below then gives exactly 64, the
  // largest size that keeps its part.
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
      // Counting down puts a comma after each name but the last, where k is 1 and the line ends. A
      // name may come up twice in one line.
      for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) {
        text += std::string(1, 'a' + random() % 6) + (k > 1 ? "," : "\n");
      }
    }
    std::istringstream in(text);
    const Input input = readInput(in, {}, HashKey{4, 4});
    const Components components(input);
    const int n = input.names().size();
    Ids x, y;
    // Each side gets zero to two attributes, so empty sides, repeats and attributes common to both
    // sides all occur.
    for (int k = static_cast<int>(random() % 3); k > 0; --k) {
      x.push_back(static_cast<int>(random() % n));
    }
    for (int k = static_cast<int>(random() % 3); k > 0; --k) {
      y.push_back(static_cast<int>(random() % n));
    }
    int want = -1;
    // The sum is zero only when both sides are empty; the scan is then skipped and want stays -1,
    // where all_of would otherwise accept component 0.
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

// extend, against leaving the component out and adding the longer one: the
// same numbers, attributes, lists and parts, also for the component grown
// from, over random runs of adds, extensions and inclusions. The log of
// attributes held, read on from where it was left while no loss is
// counted, always tells the attributes that some included component holds.
TEST(ComponentsTest, ExtendsAsLeavingOutAndAddingWould) {
  std::mt19937 random(11);
  // Gives 0 to n - 1; n must be positive.
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  for (int round = 0; round < 400; ++round) {
    const int names = 4 + pick(70);
    std::string block = "a0";
    // The components read take names only from the lower half: with 10 names, a0 to a5. The upper
    // ones are held by added components alone, so they can be lost and gained again.
    for (int c = 1 + pick(3); c > 0; --c) {
      block += "\na" + std::to_string(pick(names / 2 + 1));
    }
    std::string text = block + "\n\n";
    // An empty left side derives each name, which makes every name an attribute of the input and
    // lets any single attribute determine all the others.
    for (int i = 0; i < names; ++i) text += "->a" + std::to_string(i) + "\n";
    std::istringstream in(text);
    const Input input = readInput(in, {}, HashKey{1, 2});
    const int n = input.names().size();
    Components grown(input);
    Components plain(input);
    std::vector<char> held(n, 0);  // from the log
    auto heldNow = [&](int a) {
      if (!plain.readHolding(a).empty()) return true;
      for (int j = plain.readCount(); j < plain.count(); ++j) {
        if (plain.isIncluded(j) && plain.holds(j, a)) return true;
      }
      return false;
    };
    for (int a = 0; a < n; ++a) held[a] = heldNow(a);
    std::uint64_t losses = grown.heldLossCount();
    // The length of the log so far, from which the next reading goes on.
    std::size_t read = grown.heldGainsSince(0).size();
    for (int step = 0; step < 40; ++step) {
      const int added = grown.count() - grown.readCount();
      // With nothing added yet there is nothing to toggle or extend, so the first step of a round
      // must add.
      const int what = added == 0 ? 0 : pick(4);
      if (what == 0) {
        Ids attributes;
        for (int a = 0; a < n; ++a) {
          if (pick(6) == 0) attributes.push_back(a);
        }
        if (attributes.empty()) attributes.push_back(pick(n));
        std::shuffle(attributes.begin(), attributes.end(), random);
        Ids part(attributes.begin(), attributes.begin() + 1);
        if (pick(3) == 0) part.clear();
        ASSERT_EQ(grown.add(attributes, part), plain.add(attributes, part));
      } else if (what == 1) {
        const int j = grown.readCount() + pick(added);
        grown.include(j, !grown.isIncluded(j));
        plain.include(j, !plain.isIncluded(j));
      } else {
        // Grows the last component or any other, by attributes it lacks.
        const int j =
            what == 2 ? grown.count() - 1 : grown.readCount() + pick(added);
        std::span<const int> old = grown.attributesOf(j);
        // May stay empty, so an extension by no attributes is tried too.
        Ids more;
        for (int a = 0; a < n; ++a) {
          if (std::find(old.begin(), old.end(), a) == old.end() &&
              pick(4) == 0) {
            more.push_back(a);
          }
        }
        // Copied before extend runs, since old points into storage that extend may move.
        Ids whole(old.begin(), old.end());
        whole.insert(whole.end(), more.begin(), more.end());
        // A copy, because adding to plain below may move the parts it keeps.
        const Ids part(plain.determiningPart(j).begin(),
                       plain.determiningPart(j).end());
        plain.include(j, false);
        const int k = grown.extend(j, more);
        ASSERT_EQ(k, plain.add(whole, part));
        ASSERT_EQ(grown.grownFrom(k), j);
        ASSERT_EQ(plain.grownFrom(k), -1);
      }
      ASSERT_EQ(grown.count(), plain.count());
      // Every component is compared after each step, not just the new one, because extended
      // components share storage and a wrong write would show in another one.
      for (int j = 0; j < plain.count(); ++j) {
        ASSERT_EQ(list(grown.attributesOf(j)), list(plain.attributesOf(j)));
        ASSERT_EQ(grown.isIncluded(j), plain.isIncluded(j));
        if (j >= plain.readCount()) {
          ASSERT_EQ(list(grown.determiningPart(j)),
                    list(plain.determiningPart(j)));
        }
      }
      for (int a = 0; a < n; ++a) {
        ASSERT_EQ(list(grown.addedHolding(a)), list(plain.addedHolding(a)))
            << round << " " << step;
        ASSERT_EQ(list(grown.determinedBy(a)), list(plain.determinedBy(a)));
      }
      // The log holds an attribute at most once and does not say which was lost, so after a loss
      // held is rebuilt from plain and reading resumes at the log's end.
      if (grown.heldLossCount() != losses) {
        losses = grown.heldLossCount();
        for (int a = 0; a < n; ++a) held[a] = heldNow(a);
        read = grown.heldGainsSince(0).size();
      } else {
        for (int a : grown.heldGainsSince(read)) {
          ASSERT_FALSE(held[a]) << "a gain of an attribute held before";
          held[a] = 1;
        }
        read = grown.heldGainsSince(0).size();
      }
      // Catches a gain missing from the log, which the loop over the gains cannot notice.
      for (int a = 0; a < n; ++a) {
        ASSERT_EQ(held[a] != 0, heldNow(a)) << round << " " << step;
      }
    }
  }
}
