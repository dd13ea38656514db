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

#include "analysis/preserve.h"
#include "io/line.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "tests/oracle.h"

namespace {

struct Case {
  std::vector<Names> components;
  std::vector<Fd> dependencies;
};

// The text of an attribute list. A trailing empty name needs one more comma,
// because a comma at the very end adds nothing.
std::string listText(const Names& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ',';
    text += names[i];
  }
  if (!names.empty() && names.back().empty()) text += ',';
  return text;
}

std::string inputText(const Case& c) {
  std::string text;
  for (const Names& component : c.components) {
    text += listText(component) + "\n";
  }
  text += "\n";
  for (const Fd& d : c.dependencies) {
    text += listText(d.first) + "->" + listText(d.second) + "\n";
  }
  return text;
}

Case randomCase(std::mt19937& rng) {
  Names pool = {"A", "B", "C", "", " ", "d e"};
  std::shuffle(pool.begin(), pool.end(), rng);
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  int attributes = 1 + below(6);
  // Names may repeat within a list; the list reads them once.
  auto names = [&](int count) {
    Names out;
    for (int i = 0; i < count; ++i) out.push_back(pool[below(attributes)]);
    return out;
  };
  Case c;
  int components = below(5);
  for (int j = 0; j < components; ++j) {
    c.components.push_back(names(1 + below(attributes)));
  }
  int dependencies = below(8);
  for (int i = 0; i < dependencies; ++i) {
    if (i > 0 && below(6) == 0) {
      c.dependencies.push_back(c.dependencies[below(i)]);  // a repeat
    } else {
      c.dependencies.push_back({names(below(4)), names(below(4))});
    }
  }
  return c;
}

// An attribute, id, in more than 64 components {id, x_a, x_b} over a dozen
// x's, which takes the analysis past its search for one component that
// holds a dependency, and queues every component whenever id is in Z.
Case hubCase(std::mt19937& rng) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  auto x = [&] { return "x" + std::to_string(below(12)); };
  Case c;
  int components = 65 + below(12);
  for (int j = 0; j < components; ++j) c.components.push_back({"id", x(), x()});
  int dependencies = 1 + below(8);
  for (int i = 0; i < dependencies; ++i) {
    Names left = {x()};
    if (below(3) == 0) left.push_back("id");
    if (below(4) == 0) left.push_back(x());
    c.dependencies.push_back({left, {below(8) == 0 ? "id" : x()}});
  }
  return c;
}

// The input one line a row, quoted so that blanks at either end show.
std::string shown(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    out += "  \"" + line + "\"\n";
  }
  return out;
}

// Reads the case the way the tool reads an input file, runs preserve and
// compares with the definition; false, with the case saved and reported,
// when they differ.
bool agrees(const Case& c, unsigned seed, int n) {
  const std::string text = inputText(c);
  std::istringstream in(text);
  std::ostringstream echo;
  Decomposition d(in, echo);
  Set<Dependency> f;
  std::string line;
  while (readLine(in, line)) {
    if (!line.empty()) f.push(Dependency(line));
  }

  std::ostringstream captured;
  std::streambuf* standardOutput = std::cout.rdbuf(captured.rdbuf());
  bool verdict = preserve(d, f);
  std::cout.rdbuf(standardOutput);
  const std::string out = captured.str();
  std::optional<bool> expected =
      preservesByDefinition(c.components, c.dependencies);
  EXPECT_TRUE(expected.has_value());
  if (expected.has_value() && verdict == *expected &&
      out == (verdict ? "ejj" : "")) {
    return true;
  }
  std::string path = testing::TempDir() + "fdpreserve_property_" +
                     std::to_string(seed) + "_" + std::to_string(n) + ".txt";
  std::ofstream(path, std::ios::binary) << text;
  ADD_FAILURE() << "case " << n << " of seed " << seed << ": preserve says "
                << verdict << ", the definition says "
                << (expected ? std::to_string(*expected) : "nothing")
                << "; input saved as " << path << ":\n"
                << shown(text);
  return false;
}

unsigned seedOfTheRun() {
  const char* seedText = std::getenv("FDPRESERVE_SEED");
  return seedText ? std::strtoul(seedText, nullptr, 10) : 20261220u;
}

TEST(PropertyTest, PreserveAgreesWithTheDefinition) {
  const unsigned seed = seedOfTheRun();
  std::mt19937 rng(seed);
  int failures = 0;
  for (int n = 0; n < 20000 && failures < 3; ++n) {
    failures += !agrees(randomCase(rng), seed, n);
  }
}

TEST(PropertyTest, PreserveAgreesWithTheDefinitionAroundAHubAttribute) {
  const unsigned seed = seedOfTheRun();
  std::mt19937 rng(seed);
  int failures = 0;
  int verdicts[2] = {0, 0};
  for (int n = 0; n < 400 && failures < 3; ++n) {
    Case c = hubCase(rng);
    failures += !agrees(c, seed, n);
    ++verdicts[preservesByDefinition(c.components, c.dependencies).value_or(0)];
  }
  EXPECT_GT(verdicts[0], 20);
  EXPECT_GT(verdicts[1], 20);
}

}  // namespace
