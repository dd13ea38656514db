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

// Now and then a case whose two hub attributes each lie in more than 64
// components of two or three attributes, so that no single component is
// searched for X and Y together, with dependencies among the hubs and a few
// other names, empty left sides included.
Case hubCase(std::mt19937& rng) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  const Names hubs = {"H", "K"};
  const Names pool = {"A", "B", "C", "D", "E", "F", "H", "K"};
  Case c;
  int components = 130 + below(12);
  for (int j = 0; j < components; ++j) {
    Names component = {hubs[j % 2]};
    int more = 1 + below(2);
    for (int i = 0; i < more; ++i) component.push_back(pool[below(6)]);
    if (below(40) == 0) component.push_back(hubs[(j + 1) % 2]);
    c.components.push_back(component);
  }
  auto names = [&](int count) {
    Names out;
    for (int i = 0; i < count; ++i) out.push_back(pool[below(8)]);
    return out;
  };
  int dependencies = 1 + below(6);
  for (int i = 0; i < dependencies; ++i) {
    if (below(3) == 0) {
      c.dependencies.push_back({{hubs[below(2)]}, {hubs[below(2)]}});
    } else {
      c.dependencies.push_back({names(below(3)), names(1 + below(2))});
    }
  }
  return c;
}

Case randomCase(std::mt19937& rng) {
  if (std::uniform_int_distribution<int>(0, 15)(rng) == 0) return hubCase(rng);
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

    // Read the case the way the tool reads an input file.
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
    ASSERT_TRUE(expected.has_value());
    if (verdict != *expected || out != (verdict ? "ejj" : "")) {
      ++failures;
      std::string path = testing::TempDir() + "fdpreserve_property_" +
                         std::to_string(seed) + "_" + std::to_string(n) +
                         ".txt";
      std::ofstream(path, std::ios::binary) << text;
      ADD_FAILURE() << "case " << n << " of seed " << seed << ": preserve says "
                    << verdict << ", the definition says " << *expected
                    << "; input saved as " << path << ":\n"
                    << shown(text);
    }
  }
}

}  // namespace
