// Draws many small random schemas and checks the chase against checkers
// written from the definitions: the test for two components, and for any
// number of components the counterexample of a lossy join, by actually
// projecting the rows of the final tableau and joining them. The chase first
// tries rows by the preservation test's closures, which run with their
// shortcuts taken where they pay, all of them and none; its cells lie in one
// array or in a table per row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/chase.h"
#include "analysis/projected_closure.h"
#include "tests/join_oracle.h"
#include "tests/random_schema.h"
#include "tests/shortcut_modes.h"

namespace {

unsigned seed() {
  const char* text = std::getenv("FDPRESERVE_SEED");
  return text ? std::strtoul(text, nullptr, 10) : 20261220u;
}

// The chase of a read input's components under its dependencies.
struct Chased {
  explicit Chased(const ReadInput& input, std::size_t mostDenseCells = 1 << 21,
                  const PreservationOptions& options = {},
                  int signatureBits = 64)
      : test(input.read(), options),
        chase(test, Budget(), mostDenseCells, signatureBits) {}
  // The tableau as a relation over every name.
  Relation relation() const {
    Relation out(chase.rowCount());
    for (int r = 0; r < chase.rowCount(); ++r) {
      for (int a = 0; a < test.names().size(); ++a) {
        out[r][test.names().name(a)] = chase.value(r, a);
      }
    }
    return out;
  }
  ProjectedClosure test;
  Chase chase;
};

// Draws the lines of the large tableaux' schemas.
struct NameDraw {
  explicit NameDraw(unsigned s) : rng(s) {}
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  // The component lines and the empty line after them: 8 to 12 lines of
  // 4 to 15 names drawn from c0 to c(size - 1).
  std::string components(int size) {
    std::string text;
    for (int j = 8 + below(5); j > 0; --j)
      text += names(size, 4 + below(12)) + "\n";
    return text + "\n";
  }
  // A line of count names drawn from c0 to c(size - 1).
  std::string names(int size, int count) {
    std::string line;
    for (int k = 0; k < count; ++k) {
      if (k > 0) line += ',';
      line.append("c").append(std::to_string(below(size)));
    }
    return line;
  }
  std::mt19937 rng;
};

// One input chased with its cells in one array, in a table per row, and in
// tables whose rows' signatures share two bits, so that rows meet in the
// same slots and their symbols must be compared to tell them apart.
struct Layouts {
  Layouts(const ReadInput& input, const PreservationOptions& options)
      : dense(input, 1 << 21, options),
        table(input, 0, options),
        crowded(input, 0, options, 2) {}
  // Whether all three decide the join as lossless is.
  ::testing::AssertionResult allSay(bool lossless) const {
    if (dense.chase.lossless() == lossless &&
        table.chase.lossless() == lossless &&
        crowded.chase.lossless() == lossless) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "lossless " << lossless << ": dense " << dense.chase.lossless()
           << ", table " << table.chase.lossless() << ", crowded "
           << crowded.chase.lossless();
  }
  Chased dense;
  Chased table;
  Chased crowded;
};

Names universeOf(const std::vector<Names>& components) {
  Names u;
  for (const Names& r : components) {
    for (const std::string& a : r) {
      if (std::find(u.begin(), u.end(), a) == u.end()) u.push_back(a);
    }
  }
  return u;
}

// What a lossy chase tells of its final tableau besides the values, read
// against the values: sameInEveryRow() is every attribute whose column
// holds one value in every row, and sharedCells() lists in each row the
// cells outside those columns whose value is 0 or is held by another row
// in that column, and no other.
void expectCellsAsTheValuesSay(const Chased& chased, const std::string& text) {
  const Chase& chase = chased.chase;
  const int rows = chase.rowCount();
  const int n = chased.test.names().size();
  std::vector<int> same;
  for (int a = 0; a < n && rows > 0; ++a) {
    bool alike = true;
    for (int r = 1; r < rows; ++r)
      alike &= chase.value(r, a) == chase.value(0, a);
    if (alike) same.push_back(a);
  }
  EXPECT_EQ(chase.sameInEveryRow(), same) << text;
  const std::vector<std::vector<int>> shared = chase.sharedCells();
  ASSERT_EQ(static_cast<int>(shared.size()), rows) << text;
  for (int r = 0; r < rows; ++r) {
    std::vector<int> expected;
    for (int a = 0; a < n; ++a) {
      if (std::binary_search(same.begin(), same.end(), a)) continue;
      bool held = chase.value(r, a) == 0;
      for (int s = 0; s < rows; ++s) {
        held |= s != r && chase.value(s, a) == chase.value(r, a);
      }
      if (held) expected.push_back(a);
    }
    std::vector<int> listed = shared[r];
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected) << "row " << r << " of\n" << text;
  }
}

// Whether some attribute follows from nothing under the input's
// dependencies, and whether one of them lies in a component.
struct FromNothing {
  bool any = false;
  bool held = false;
};
FromNothing fromNothing(const ReadInput& input) {
  FromNothing out;
  const Names universe = universeOf(input.components());
  for (const std::string& a : closureByDefinition({}, input.fds())) {
    out.any = true;
    out.held |=
        std::find(universe.begin(), universe.end(), a) != universe.end();
  }
  return out;
}

TEST(JoinPropertyTest, TwoComponentsAgreeWithTheDefinition) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(seed());
    RandomInputShape shape;
    shape.components = 2;
    int lossless = 0;
    const int cases = 20000 / mode.share;
    for (int n = 0; n < cases; ++n) {
      const std::string text = randomInput(rng, shape);
      ReadInput input(text);
      Chased chased(input, 1 << 21, mode.options);
      const std::vector<Names> r = input.components();
      const bool expected = losslessByDefinition(r[0], r[1], input.fds());
      lossless += expected;
      ASSERT_EQ(chased.chase.lossless(), expected) << "case " << n << ":\n"
                                                   << text;
    }
    // Both answers are drawn often enough to mean something.
    EXPECT_GT(lossless, cases / 10);
    EXPECT_LT(lossless, cases - cases / 10);
  }
}

// On any number of components the chase agrees with the textbook's. A
// lossy join's final tableau is a relation that satisfies F and whose
// projections join into the row that is 0 on every attribute of the
// components, which the relation does not hold.
TEST(JoinPropertyTest, AgreesWithThePlainChaseAndItsCounterexamplesAreReal) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(seed() + 1);
    RandomInputShape shape;
    int lossy = 0;
    int lossyFromNothing = 0, lossyHeldFromNothing = 0;
    for (int n = 0; n < 5000 / mode.share; ++n) {
      const std::string text = randomInput(rng, shape);
      ReadInput input(text);
      // Every other case keeps its cells in the hash table.
      Chased chased(input, n % 2 == 0 ? 1 << 21 : 0, mode.options);
      const std::vector<Names> components = input.components();
      const std::vector<int> wholeRows =
          wholeRowsByChase(components, input.fds());
      ASSERT_EQ(chased.chase.lossless(), !wholeRows.empty())
          << "case " << n << ":\n"
          << text;
      // The row named whole is one that the chase makes whole.
      if (chased.chase.lossless()) {
        EXPECT_NE(std::find(wholeRows.begin(), wholeRows.end(),
                            chased.chase.witness()),
                  wholeRows.end())
            << "case " << n << ":\n"
            << text;
        continue;
      }
      ++lossy;
      const FromNothing nothing = fromNothing(input);
      lossyFromNothing += nothing.any;
      lossyHeldFromNothing += nothing.held;
      const Names universe = universeOf(components);
      Row zero;
      for (const std::string& a : universe) zero[a] = 0;
      const Relation r = chased.relation();
      EXPECT_TRUE(r == tableauByChase(components, input.fds())) << text;
      expectCellsAsTheValuesSay(chased, text);
      EXPECT_TRUE(satisfies(r, input.fds())) << text;
      Relation joined{Row{}};
      for (const Names& c : components) joined = join(joined, project(r, c));
      EXPECT_NE(std::find(joined.begin(), joined.end(), zero), joined.end())
          << text;
      const Relation whole = project(r, universe);
      EXPECT_EQ(std::find(whole.begin(), whole.end(), zero), whole.end())
          << text;
    }
    EXPECT_GT(lossy, 1000 / mode.share);
    // Lossy joins with attributes that follow from nothing, some of them
    // held by a component, come up often.
    EXPECT_GT(lossyFromNothing, 300 / mode.share);
    EXPECT_GT(lossyHeldFromNothing, 60 / mode.share);
  }
}

// Tableaux of many rows and columns, whose rows come to share many cells,
// chased with the cells in one array and in a table per row: both agree
// with the textbook's chase, and on a lossy join they end in the same
// tableau, which satisfies every dependency.
TEST(JoinPropertyTest, LargeTableauxAgreeInBothLayouts) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    NameDraw draw(seed() + 3);
    auto below = [&](int n) { return draw.below(n); };
    auto names = [&](int size, int count) { return draw.names(size, count); };
    int lossy = 0;
    const int cases = 120 / mode.share;
    for (int n = 0; n < cases; ++n) {
      const int size = 24 + below(16);
      std::string text = draw.components(size);
      for (int i = 30 + below(30); i > 0; --i) {
        text += names(size + 4, 1 + below(below(3) == 0 ? 2 : 1)) + "->" +
                names(size + 4, 1 + below(3)) + "\n";
      }
      SCOPED_TRACE("case " + std::to_string(n) + ":\n" + text);
      ReadInput input(text);
      const bool expected = losslessByChase(input.components(), input.fds());
      Layouts chased(input, mode.options);
      ASSERT_TRUE(chased.allSay(expected));
      if (expected) continue;
      ++lossy;
      const Relation r = chased.table.relation();
      EXPECT_TRUE(r == chased.dense.relation());
      EXPECT_TRUE(r == chased.crowded.relation());
      EXPECT_TRUE(r == tableauByChase(input.components(), input.fds()));
      EXPECT_TRUE(satisfies(r, input.fds()));
    }
    // Both answers come up.
    EXPECT_GT(lossy, cases / 8);
    EXPECT_LT(lossy, cases - cases / 8);
  }
}

// The same on tableaux whose columns partly follow from nothing: a few
// dependencies with an empty left side, and others whose left sides those
// reach. Each layout ends in the textbook's tableau, and names the same
// cells for the JSON as its values do.
TEST(JoinPropertyTest, LargeTableauxWithColumnsThatFollowFromNothing) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    NameDraw draw(seed() + 5);
    auto below = [&](int n) { return draw.below(n); };
    auto names = [&](int size, int count) { return draw.names(size, count); };
    int lossy = 0, lossyHeld = 0;
    const int cases = 120 / mode.share;
    for (int n = 0; n < cases; ++n) {
      const int size = 24 + below(16);
      std::string text = draw.components(size);
      // What follows from nothing: some names of the components, some
      // beyond them, then dependencies from those to others.
      std::vector<std::string> reached;
      for (int i = 1 + below(3); i > 0; --i) {
        const std::string right = names(size + 4, 1 + below(2));
        text += "->" + right + "\n";
        reached.push_back(right);
      }
      for (int i = 30 + below(30); i > 0; --i) {
        const bool fromReached = below(3) == 0;
        std::string left =
            fromReached ? reached[below(static_cast<int>(reached.size()))]
                        : names(size + 4, 1 + below(2));
        const bool widened = fromReached && below(2) == 0;
        if (widened) left += "," + names(size + 4, 1);
        const std::string right = names(size + 4, 1 + below(3));
        if (fromReached && !widened) reached.push_back(right);
        text += left + "->" + right + "\n";
      }
      SCOPED_TRACE("case " + std::to_string(n) + ":\n" + text);
      ReadInput input(text);
      const Relation expected = tableauByChase(input.components(), input.fds());
      const bool lossless = losslessByChase(input.components(), input.fds());
      Layouts chased(input, mode.options);
      ASSERT_TRUE(chased.allSay(lossless));
      if (lossless) continue;
      ++lossy;
      lossyHeld += fromNothing(input).held;
      EXPECT_TRUE(chased.dense.relation() == expected);
      EXPECT_TRUE(chased.table.relation() == expected);
      EXPECT_TRUE(chased.crowded.relation() == expected);
      expectCellsAsTheValuesSay(chased.dense, text);
      expectCellsAsTheValuesSay(chased.table, text);
    }
    EXPECT_GT(lossy, cases / 8);
    EXPECT_LT(lossy, cases - cases / 8);
    EXPECT_GT(lossyHeld, cases / 16);
  }
}

// A chase that reaches its budget says that it did not decide; one that
// decides within it gives the textbook's answer and, when lossy, the same
// final tableau as the chase without a limit.
TEST(JoinPropertyTest, ASmallBudgetLeavesTheJoinUndecidedNeverWrong) {
  std::mt19937 rng(seed() + 4);
  RandomInputShape shape;
  int undecided = 0, decided = 0;
  for (int n = 0; n < 3000; ++n) {
    const std::string text = randomInput(rng, shape);
    ReadInput input(text);
    const bool expected = losslessByChase(input.components(), input.fds());
    ProjectedClosure exactTest(input.read());
    Chase exact(exactTest);
    ASSERT_TRUE(exact.decided());
    for (std::uint64_t units : {0, 1, 3, 8, 20, 60}) {
      SCOPED_TRACE("case " + std::to_string(n) + ", budget " +
                   std::to_string(units) + ":\n" + text);
      ProjectedClosure test(input.read());
      Chase chase(test, Budget(units), n % 2 == 0 ? 1 << 21 : 0);
      ASSERT_EQ(chase.budgetUnits(), units);
      if (!chase.decided()) {
        ++undecided;
        ASSERT_FALSE(chase.lossless());
        continue;
      }
      ++decided;
      ASSERT_EQ(chase.lossless(), expected);
      if (expected) continue;
      for (int r = 0; r < chase.rowCount(); ++r) {
        for (int a = 0; a < test.names().size(); ++a) {
          ASSERT_EQ(chase.value(r, a), exact.value(r, a));
        }
      }
    }
  }
  EXPECT_GT(undecided, 1000);
  EXPECT_GT(decided, 1000);
}

// A component of attributes that the others already hold keeps a lossless
// join lossless: the old witness row is still chased whole.
TEST(JoinPropertyTest, AddingAComponentWithNoNewAttributeKeepsItLossless) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(seed() + 2);
    RandomInputShape shape;
    int tried = 0;
    const int toTry = 3000 / mode.share;
    for (int n = 0; n < 20000 && tried < toTry; ++n) {
      const std::string text = randomInput(rng, shape);
      ReadInput input(text);
      Chased before(input, 1 << 21, mode.options);
      if (!before.chase.lossless()) continue;
      ++tried;
      const Names universe = universeOf(input.components());
      Names added;
      for (const std::string& a : universe) {
        if (rng() % 2 == 0) added.push_back(a);
      }
      if (added.empty()) added.push_back(universe[rng() % universe.size()]);
      std::string line;
      for (const std::string& a : added) line += a + ",";
      // The added line goes right before the empty line that ends the block.
      const std::size_t end = text.find("\n\n");
      ASSERT_NE(end, std::string::npos);
      const std::string more =
          text.substr(0, end + 1) + line + "\n" + text.substr(end + 1);
      ReadInput grown(more);
      Chased after(grown, 1 << 21, mode.options);
      EXPECT_TRUE(after.chase.lossless()) << more;
    }
    EXPECT_EQ(tried, toTry);
  }
}

}  // namespace
