// Draws many small random schemas and checks that the tool's verdict agrees
// with the checker written from the definition of dependency preservation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"
#include "tests/oracle.h"
#include "tests/random_inputs.h"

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
  std::mt19937 rng(seed);
  const int kCases = 20000;
  int failures = 0;
  for (int n = 0; n < kCases && failures < 3; ++n) {
    Case c = randomCase(rng);
    const std::string text = inputText(c);

    // The tool's whole run on the input file.
    std::istringstream in(text);
    std::ostringstream report, captured;
    const bool verdict = run(in, report, captured);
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
      ADD_FAILURE() << "case " << n << " of seed " << seed << ": the run says "
                    << verdict << ", the definition says " << *expected
                    << "; input saved as " << path << ":\n"
                    << shown(text);
    }
  }
}

}  // namespace
