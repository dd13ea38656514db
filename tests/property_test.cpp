// Draws many small random schemas and checks that the tool's verdict agrees
// with the checker written from the definition of dependency preservation,
// with the preservation test's shortcuts taken where they pay, all of them
// and none.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/projected_closure.h"
#include "io/reader.h"
#include "run.h"
#include "tests/oracle.h"
#include "tests/random_inputs.h"
#include "tests/shortcut_modes.h"

namespace {

// The input one line a row, quoted so that blanks at either end show.
std::string shown(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    out += "  \"" + line + "\"\n";
  }
  return out;
}

TEST(PropertyTest, PreserveAgreesWithTheDefinition) {
  const char* seedText = std::getenv("FDPRESERVE_SEED");
  unsigned seed = seedText ? std::strtoul(seedText, nullptr, 10) : 20261220u;
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(seed);
    const int kCases = 20000 / mode.share;
    int failures = 0;
    for (int n = 0; n < kCases && failures < 3; ++n) {
      Case c = randomCase(rng);
      const std::string text = inputText(c);

      // The tool's whole run on the input file.
      std::istringstream in(text);
      std::ostringstream report, captured;
      const bool verdict = run(in, report, captured, mode.options);
      const std::string out = captured.str();
      std::optional<bool> expected =
          preservesByDefinition(c.components, c.dependencies);
      ASSERT_TRUE(expected.has_value());
      if (verdict != *expected || out != (verdict ? "ejj" : "")) {
        ++failures;
        std::string path = testing::TempDir() + "fdpreserve_property_" +
                           std::to_string(seed) + "_" + std::to_string(n) +
                           ".txt";
        std::ofstream(path, std::ios::binary) << text;
        ADD_FAILURE() << "case " << n << " of seed " << seed
                      << ": the run says " << verdict
                      << ", the definition says " << *expected
                      << "; input saved as " << path << ":\n"
                      << shown(text);
      }
    }
  }
}

// Hundreds of small random cases side by side, over names of their own,
// make one input of some 3,000 attributes: enough closures that the test
// ranks the attributes, and remembers and looks up cut closures, long before
// the last cases come up. No component or dependency spans two cases, so
// each dependency follows from the projections exactly when it does in its
// own case, which the definition's checker decides. Every eighth case is
// one where the last step of a derivation gains only an attribute that lies
// on a cycle with the start of that step: A -> C through {A, B} and then
// {B, C}, with B -> C and C -> B.
TEST(PropertyTest, ManyCasesSideBySideAgreeDependencyByDependency) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(20261222);
    std::vector<Names> components;
    std::vector<Fd> dependencies;
    std::vector<bool> expected;
    std::string text;
    std::string dependencyLines;
    int attributes = 0;
    for (int g = 0; attributes <= 3000 || g % 8 != 0; ++g) {
      Case c;
      if (g % 8 == 7) {
        c.components = {{"A", "B"}, {"B", "C"}};
        c.dependencies = {
            {{"A"}, {"B"}}, {{"B"}, {"C"}}, {{"C"}, {"B"}}, {{"A"}, {"C"}}};
        std::shuffle(c.dependencies.begin(), c.dependencies.end(), rng);
      } else {
        // A dependency with an empty left side would put its right side
        // into every case's closures, which the cases' own checks do not
        // see; it costs time too.
        do {
          c = randomCase(rng);
        } while (std::any_of(c.dependencies.begin(), c.dependencies.end(),
                             [](const Fd& d) { return d.first.empty(); }));
      }
      const std::optional<std::vector<bool>> preserved =
          preservedByDefinition(c.components, c.dependencies);
      ASSERT_TRUE(preserved.has_value());
      // Each name of the case gets a name of its own in the whole input.
      std::map<std::string, std::string> renamed;
      auto rename = [&](const Names& names) {
        Names out;
        for (const std::string& a : names) {
          auto [at, fresh] = renamed.try_emplace(a, "");
          if (fresh) {
            at->second = std::string("g")
                             .append(std::to_string(g))
                             .append("n")
                             .append(std::to_string(renamed.size()));
          }
          out.push_back(at->second);
        }
        return out;
      };
      for (const Names& r : c.components) {
        components.push_back(rename(r));
        text += listText(components.back()) + "\n";
      }
      // A dependency that the case has already is read once.
      std::set<std::pair<std::set<std::string>, std::set<std::string>>> seen;
      for (std::size_t k = 0; k < c.dependencies.size(); ++k) {
        const Fd& d = c.dependencies[k];
        if (!seen.insert({{d.first.begin(), d.first.end()},
                          {d.second.begin(), d.second.end()}})
                 .second) {
          continue;
        }
        expected.push_back((*preserved)[k]);
        dependencies.push_back({rename(d.first), rename(d.second)});
        dependencyLines += listText(dependencies.back().first) + "->" +
                           listText(dependencies.back().second) + "\n";
      }
      attributes += static_cast<int>(renamed.size());
    }
    text += "\n" + dependencyLines;
    std::istringstream in(text);
    const Input read = readInput(in);
    ASSERT_EQ(read.dependencyCount(), static_cast<int>(dependencies.size()));
    ProjectedClosure test(read, mode.options);
    ASSERT_GT(test.names().size(), 3000);
    ClosureTrace trace;
    int held = 0;
    for (int i = 0; i < read.dependencyCount(); ++i) {
      const bool holds = test.holds(i);
      EXPECT_EQ(holds, expected[i])
          << "dependency " << i << ": " << listText(dependencies[i].first)
          << "->" << listText(dependencies[i].second);
      EXPECT_EQ(test.holds(i, trace), holds) << "dependency " << i;
      held += holds;
    }
    // Both answers come up often.
    EXPECT_GT(held, read.dependencyCount() / 4);
    EXPECT_LT(held, read.dependencyCount() - read.dependencyCount() / 4);
  }
}

}  // namespace
