// Runs the tool's whole run on thousands of random small inputs, in memory,
// and compares the report and standard output, byte for byte, with those of
// the plain reading of the analysis. Compares the fast closure with the plain
// one as well.

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/enclosing.h"
#include "analysis/preserve.h"
#include "run.h"
#include "tests/random_inputs.h"
#include "tests/reference.h"

namespace {


TEST(DifferentialTest, ToolAgreesWithThePlainReadingByteForByte) {
  Draw draw(7);
  int failures = 0;
  for (int n = 0; n < 5000 && failures < 3; ++n) {
    const std::string input = draw.input();
    std::istringstream in(input);
    std::ostringstream report;
    std::ostringstream out;
    bool verdict = run(in, report, out);

    reference::Outcome expected = reference::run(input);
    if (report.str() != expected.report ||
        out.str() != expected.standardOutput ||
        verdict != (out.str() == "ejj")) {
      ++failures;
      ADD_FAILURE() << "case " << n << ": verdict " << verdict << "\ninput:\n"
                    << testing::PrintToString(input) << "\nreport:\n"
                    << testing::PrintToString(report.str())
                    << "\nplain reading:\n"
                    << testing::PrintToString(expected.report);
    }
  }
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

// Components of 33 to 64 attributes have their cut closures remembered in
// the upper half of the masks too, those of more than 64 none; attributes
// that lie in more than 64 components are not searched for one component
// holding a whole dependency. Compare verdicts there too, on dependencies
// drawn inside components, across them, implied by the others, and with
// empty left sides that reach into the components.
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
  for (int n = 0; n < 300; ++n) {
    std::vector<Set<std::string>> members;
    std::string block;
    const bool hubs = below(4) == 0;
    if (hubs) {
      // Two hubs, each in more than 64 small components.
      int components = 130 + below(10);
      for (int j = 0; j < components; ++j) {
        Set<std::string> c = draw(all, 1 + below(3));
        c.push(all[j % 2]);
        members.push_back(c);
        block += joined(c) + "\n";
      }
    } else {
      int components = 1 + below(3);
      for (int j = 0; j < components; ++j) {
        int kind = below(3);
        int size = kind == 0 ? 3 : kind == 1 ? 33 + below(32) : 65 + below(45);
        members.push_back(draw(all, size));
        block += joined(members.back()) + "\n";
      }
    }
    const int components = static_cast<int>(members.size());
    std::istringstream in(block);
    std::ostringstream echo;
    Decomposition d(in, echo);
    Set<Dependency> f;
    int count = 1 + below(hubs ? 10 : 30);
    for (int i = 0; i < count; ++i) {
      int kind = below(30);
      Set<std::string> x, y;
      if (kind < 2) {
        y = draw(members[below(components)], 1);  // an empty left side
      } else if (hubs && kind < 12) {
        x.push(all[below(2)]);
        y.push(all[below(2)]);
      } else if (kind < 18) {
        const Set<std::string>& c = members[below(components)];
        x = draw(c, 1 + below(3));
        y = draw(c, 1 + below(2));
      } else if (kind < 22 && f.getSize() > 0) {
        // An earlier dependency with a name of no component added to its
        // left side: its test takes up the cut closures of the earlier one.
        const Dependency& earlier = f[below(f.getSize())];
        x = earlier.getFirst();
        x.push("w");
        y = earlier.getSecond();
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
  EXPECT_GT(verdicts[0], 40);
  EXPECT_GT(verdicts[1], 40);
}

}  // namespace
