// Runs the tool's own main on thousands of random small input files and
// compares the report and standard output, byte for byte, with those of the
// plain reading of the analysis. Compares the fast closure with the plain
// one as well.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/enclosing.h"
#include "analysis/preserve.h"
#include "tests/random_inputs.h"
#include "tests/reference.h"

int fdpreserve_main(int argc, char** argv);  // main.cpp, renamed

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DifferentialTest, ToolAgreesWithThePlainReadingByteForByte) {
  const fs::path dir = fs::path(testing::TempDir()) /
                       ("fdpreserve_differential_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string inputPath = (dir / "input").string();
  std::string reportPath = (dir / "report").string();
  char program[] = "fdpreserve";
  char* argv[] = {program, inputPath.data(), reportPath.data(), nullptr};

  Draw draw(7);
  int failures = 0;
  for (int n = 0; n < 5000 && failures < 3; ++n) {
    const std::string input = draw.input();
    std::ofstream(inputPath, std::ios::binary) << input;
    std::ostringstream out;
    std::streambuf* standardOutput = std::cout.rdbuf(out.rdbuf());
    int status = fdpreserve_main(3, argv);
    std::cout.rdbuf(standardOutput);

    reference::Outcome expected = reference::run(input);
    std::string report = slurp(reportPath);
    if (status != 0 || report != expected.report ||
        out.str() != expected.standardOutput) {
      ++failures;
      ADD_FAILURE() << "case " << n << ": status " << status << "\ninput:\n"
                    << testing::PrintToString(input) << "\nreport:\n"
                    << testing::PrintToString(report) << "\nplain reading:\n"
                    << testing::PrintToString(expected.report);
    }
  }
  fs::remove_all(dir);
}

TEST(DifferentialTest, ClosureAgreesWithThePlainClosure) {
  Draw draw(11);
  for (int n = 0; n < 3000; ++n) {
    Set<Dependency> f;
    int count = draw.below(8);
    for (int i = 0; i < count; ++i) {
      f.push(Dependency(draw.list() + "->" + draw.list()));
    }
    Set<std::string> x = Dependency::convert(draw.list());
    Set<std::string> fast = enclosing(f, x);
    Set<std::string> plain = reference::enclosing(f, x);
    ASSERT_TRUE(fast == plain) << "case " << n;
    // Both list the start set first.
    for (int i = 0; i < x.getSize(); ++i) ASSERT_EQ(fast[i], x[i]);
  }
}

std::string joined(const Set<std::string>& names) {
  std::string text;
  for (int i = 0; i < names.getSize(); ++i) {
    text += (i > 0 ? "," : "") + names[i];
  }
  return text;
}

// Components of more than 64 attributes take the analysis's path without
// remembered closures; compare verdicts there too, on dependencies drawn
// inside components, across them, and implied by the others.
TEST(DifferentialTest, LargeComponentsAgreeWithThePlainReading) {
  std::mt19937 rng(13);
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  // count names drawn from the given ones, repeats dropped
  auto draw = [&](const Set<std::string>& from, int count) {
    Set<std::string> out;
    for (int i = 0; i < count; ++i) out.push(from[below(from.getSize())]);
    return out;
  };
  Set<std::string> all;
  for (int i = 0; i < 150; ++i) all.push("a" + std::to_string(i));
  int verdicts[2] = {0, 0};
  for (int n = 0; n < 200; ++n) {
    std::vector<Set<std::string>> members;
    std::string block;
    int components = 1 + below(3);
    for (int j = 0; j < components; ++j) {
      members.push_back(draw(all, below(3) == 0 ? 3 : 90 + below(20)));
      block += joined(members.back()) + "\n";
    }
    std::istringstream in(block);
    std::ostringstream echo;
    Decomposition d(in, echo);
    Set<Dependency> f;
    int count = 1 + below(30);
    for (int i = 0; i < count; ++i) {
      int kind = below(30);
      Set<std::string> x, y;
      if (kind < 18) {
        const Set<std::string>& c = members[below(components)];
        x = draw(c, 1 + below(3));
        y = draw(c, 1 + below(2));
      } else if (kind < 28 && f.getSize() > 0) {
        x = draw(all, 1 + below(3));
        y = draw(reference::enclosing(f, x), 1);
      } else {
        x = draw(all, 1 + below(3));
        y = draw(all, 1);
      }
      f.push(Dependency(joined(x) + "->" + joined(y)));
    }
    std::ostringstream out;
    std::streambuf* standardOutput = std::cout.rdbuf(out.rdbuf());
    bool fast = preserve(d, f);
    bool plain = reference::preserve(d, f);
    std::cout.rdbuf(standardOutput);
    ASSERT_EQ(fast, plain) << "case " << n << ":\n" << block;
    ++verdicts[fast];
  }
  // Both verdicts must come up often, or the cases test little.
  EXPECT_GT(verdicts[0], 30);
  EXPECT_GT(verdicts[1], 30);
}

}  // namespace
