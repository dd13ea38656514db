// Draws many small random schemas and checks every answer of the design
// analysis against the checkers written from the definitions, which try
// every subset: the schema's keys, the minimal cover, and each component's
// keys, projection and normal form with its witness. With small budgets
// every answer given must still be true, and every gap said.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "analysis/design.h"
#include "tests/design_oracle.h"
#include "tests/random_inputs.h"
#include "tests/random_schema.h"

namespace {

unsigned seed() {
  const char* text = std::getenv("FDPRESERVE_SEED");
  return text ? std::strtoul(text, nullptr, 10) : 20261221u;
}

// Random inputs over up to 12 names: half of them by the generator of the
// other property tests (components of many attributes, names that only
// dependencies have), half small components of distinct attributes with a
// few short dependencies, where 2NF and 3NF are common.
std::string drawInput(std::mt19937& rng) {
  auto below = [&](int n) { return static_cast<int>(rng() % n); };
  RandomInputShape shape;
  shape.pool.clear();
  const int size = 2 + below(11);
  for (int i = 0; i < size; ++i) shape.pool.push_back(std::string(1, 'A' + i));
  shape.components = 1 + below(4);
  if (below(2) == 0) {
    std::string text = randomInput(rng, shape);
    for (int k = below(8); k > 0; --k) {
      text += shape.pool[below(size)];
      if (below(2)) text += "," + shape.pool[below(size)];
      text += "->" + shape.pool[below(size)] + "\n";
    }
    return text;
  }
  std::string text;
  for (int j = 0; j < shape.components; ++j) {
    Names pool = shape.pool;
    std::shuffle(pool.begin(), pool.end(), rng);
    pool.resize(std::min(size, 2 + below(4)));
    text += listText(pool) + "\n";
  }
  text += "\n";
  const int near = std::min(size, 5);  // dependencies mostly among these
  for (int k = 1 + below(5); k > 0; --k) {
    const int from = below(4) == 0 ? size : near;
    text += shape.pool[below(from)];
    if (below(2) == 0) text += "," + shape.pool[below(from)];
    text += "->" + shape.pool[below(from)] + "\n";
  }
  return text;
}

std::vector<unsigned> masks(const KeySet& keys) {
  std::vector<unsigned> out;
  for (const std::vector<int>& k : keys.keys) {
    out.push_back(DesignOracle::maskOf(k));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DesignPropertyTest, EveryAnswerIsTheDefinitionsOne) {
  std::mt19937 rng(seed());
  int forms[4] = {0, 0, 0, 0};
  for (int round = 0; round < 3000; ++round) {
    const std::string text = drawInput(rng);
    SCOPED_TRACE(text);
    const ReadInput read(text);
    const Input& input = read.read();
    const DesignOracle oracle(input);
    const Design design = analyseDesign(input);

    EXPECT_TRUE(design.keys.complete);
    EXPECT_EQ(masks(design.keys), oracle.keys(oracle.everything()));
    EXPECT_EQ(oracle.sameInside(design.cover, oracle.everything()), "");
    EXPECT_EQ(oracle.minimal(design.cover), "");

    ASSERT_EQ(static_cast<int>(design.components.size()),
              input.componentCount());
    for (int j = 0; j < input.componentCount(); ++j) {
      SCOPED_TRACE("component " + std::to_string(j));
      const ComponentDesign& c = design.components[j];
      const unsigned r = DesignOracle::maskOf(input.component(j));
      EXPECT_TRUE(c.keys.complete);
      EXPECT_EQ(masks(c.keys), oracle.keys(r));
      EXPECT_TRUE(c.projectedComplete);
      EXPECT_EQ(oracle.sameInside(c.projected, r), "");
      EXPECT_EQ(oracle.minimal(c.projected), "");
      const NormalForm want = oracle.form(r);
      ASSERT_TRUE(c.form.has_value());
      EXPECT_EQ(static_cast<int>(*c.form), static_cast<int>(want));
      ++forms[static_cast<int>(want)];
      EXPECT_EQ(c.violation.has_value(), want != NormalForm::bcnf);
      if (c.violation) {
        EXPECT_EQ(oracle.witness(*c.violation, r, want), "");
      }
    }
  }
  // The draw must reach every form, or the comparison proves little.
  for (int count : forms) {
    EXPECT_GT(count, 50) << forms[0] << " " << forms[1] << " " << forms[2]
                         << " " << forms[3];
  }
}

// Past a budget, what is said still holds: keys are keys, a complete set is
// all of them, the projection is implied (and whole when said so), the
// bounds of the form contain the true one and the witness breaks the form
// above the upper bound.
TEST(DesignPropertyTest, SmallBudgetsSayOnlyWhatIsTrue) {
  std::mt19937 rng(seed() + 1);
  int undecided = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string text = drawInput(rng);
    const std::uint64_t units = 1 + rng() % 300;
    SCOPED_TRACE(text + "budget " + std::to_string(units));
    const ReadInput read(text);
    const Input& input = read.read();
    const DesignOracle oracle(input);
    const Design design = analyseDesign(input, units);

    auto checkKeys = [&](const KeySet& got, unsigned r) {
      const std::vector<unsigned> all = oracle.keys(r);
      const std::vector<unsigned> found = masks(got);
      for (unsigned k : found) {
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), k)) << k;
      }
      EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) ==
                  found.end());
      if (got.complete) {
        EXPECT_EQ(found, all);
      }
    };
    checkKeys(design.keys, oracle.everything());
    for (int j = 0; j < input.componentCount(); ++j) {
      SCOPED_TRACE("component " + std::to_string(j));
      const ComponentDesign& c = design.components[j];
      const unsigned r = DesignOracle::maskOf(input.component(j));
      checkKeys(c.keys, r);
      EXPECT_EQ(oracle.sameInside(c.projected, r, !c.projectedComplete), "");
      const auto want = static_cast<int>(oracle.form(r));
      EXPECT_LE(static_cast<int>(c.atLeast), want);
      EXPECT_GE(static_cast<int>(c.atMost), want);
      EXPECT_EQ(c.form.has_value(), c.atLeast == c.atMost);
      if (c.form) {
        EXPECT_EQ(static_cast<int>(*c.form), want);
      } else {
        ++undecided;
      }
      EXPECT_EQ(c.violation.has_value(), c.atMost != NormalForm::bcnf);
      if (c.violation) {
        EXPECT_EQ(oracle.witness(*c.violation, r, c.atMost, c.form.has_value()),
                  "");
      }
    }
  }
  EXPECT_GT(undecided, 20);
}

// Components that each decide within their own budget but together spend
// more than the run's shared one: those decided are the definitions'
// answers, and the run stops deciding before the last.
TEST(DesignPropertyTest, ComponentsShareOneBudget) {
  const std::string names = "ABCDEFGH";
  std::string text;
  for (unsigned m = 0; m < 256; ++m) {
    if (__builtin_popcount(m) != 4) continue;
    std::string line;
    for (int k = 0; k < 8; ++k) {
      if (m & (1u << k))
        line += std::string(line.empty() ? "" : ",") + names[k];
    }
    text += line + "\n";
  }
  text += "\n";
  for (int k = 0; k < 8; ++k) {
    text += std::string(1, names[k]) + "->" + names[(k + 1) % 8] + "\n";
  }
  const ReadInput read(text);
  const Input& input = read.read();
  ASSERT_EQ(input.componentCount(), 70);
  const DesignOracle oracle(input);
  const std::uint64_t units = 400;
  const Design design = analyseDesign(input, units);
  int decided = 0;
  for (int j = 0; j < input.componentCount(); ++j) {
    SCOPED_TRACE("component " + std::to_string(j));
    const std::span<const int> c = input.component(j);
    // Alone, within the same budget, each component is decided.
    const ComponentDesign alone =
        designOf(c, design.cover, input.names().size(), units);
    ASSERT_TRUE(alone.keys.complete && alone.projectedComplete && alone.form);
    const ComponentDesign& got = design.components[j];
    const unsigned r = DesignOracle::maskOf(c);
    if (!(got.keys.complete && got.projectedComplete && got.form)) continue;
    ++decided;
    EXPECT_EQ(masks(got.keys), oracle.keys(r));
    EXPECT_EQ(oracle.sameInside(got.projected, r, false), "");
    EXPECT_EQ(static_cast<int>(*got.form), static_cast<int>(oracle.form(r)));
  }
  EXPECT_GT(decided, 0);
  EXPECT_LT(decided, input.componentCount());
}

}  // namespace
