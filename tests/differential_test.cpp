// Runs the tool's whole run on thousands of random small inputs, in memory,
// and compares the report and standard output, byte for byte, with those of
// the plain reading of the analysis, with the preservation test's shortcuts
// taken where they pay, all of them and none. Compares the fast closure with
// the plain one as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/enclosing.h"
#include "analysis/preserve.h"
#include "analysis/projected_closure.h"
#include "explain/explain.h"
#include "run.h"
#include "tests/certificate.h"
#include "tests/random_inputs.h"
#include "tests/reference.h"
#include "tests/shortcut_modes.h"

namespace {

TEST(DifferentialTest, ToolAgreesWithThePlainReadingByteForByte) {
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    Draw draw(7);
    int failures = 0;
    for (int n = 0; n < 5000 / mode.share && failures < 3; ++n) {
      const std::string input = draw.input();
      std::istringstream in(input);
      std::ostringstream report;
      std::ostringstream out;
      bool verdict = run(in, report, out, mode.options);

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
  for (int i = 0; i < 150; ++i)
    all.push(std::string("a").append(std::to_string(i)));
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
    bool plain = reference::preserve(d, f);
    for (const ShortcutMode& mode : kShortcutModes) {
      ASSERT_EQ(preserve(d, f, mode.options), plain)
          << mode.name << ", case " << n << ":\n"
          << block;
    }
    ++verdicts[plain];
  }
  // Both verdicts must come up often, or the cases test little.
  EXPECT_GT(verdicts[0], 40);
  EXPECT_GT(verdicts[1], 40);
}

// The shapes that take the analysis's other fast paths: an attribute in
// more than 64 components, two large components sharing one attribute
// (whose cut closures come up again and are remembered), and a wide table
// of three large overlapping components, where the closure under the
// dependencies inside components is tried first. Verdicts are compared
// with the plain reading, every dependency's answer with that of the
// traced test, and the JSON explanation, whose derivations take steps of
// those shortcuts too, must pass the checker of certificates; with the
// shortcuts where they pay, all of them and none.
struct Shape {
  std::vector<Set<std::string>> components;
  std::vector<std::string> dependencies;
};

std::string named(const std::string& prefix, int i) {
  return prefix + std::to_string(i);
}

// Each shape draws a preserving case, or with lost one that has a lost
// dependency among the others.
Shape hubShape(std::mt19937& rng, bool lost) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  Shape s;
  const int n = 65 + below(4);
  for (int i = 1; i <= n; ++i) {
    s.components.push_back(
        Dependency::convert("id," + named("x", i) + "," + named("x", i + 1)));
  }
  s.components.push_back(Dependency::convert("id,y"));
  // A stretch of the chain, and dependencies that it implies, some with
  // the hub on the left.
  const int first = 1 + below(n - 12);
  for (int i = first; i < first + 12; ++i) {
    s.dependencies.push_back(named("x", i) + "->" + named("x", i + 1));
  }
  for (int k = 0; k < 6; ++k) {
    int i = first + below(8);
    std::string right = named("x", i + 2 + below(4));
    s.dependencies.push_back((below(3) == 0 ? "id," : "") + named("x", i) +
                             "->" + right);
  }
  // y lies in a component that no attribute of Z reaches.
  if (lost) s.dependencies.push_back(named("x", first + below(12)) + "->y");
  std::shuffle(s.dependencies.begin(), s.dependencies.end(), rng);
  return s;
}

Shape twoComponentShape(std::mt19937& rng, bool lost) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  Shape s;
  const int k = 65 + below(16);
  std::string p = "s", q = "s";
  for (int i = 1; i <= k; ++i) {
    p.append(",").append(named("p", i));
    q.append(",").append(named("q", i));
  }
  s.components = {Dependency::convert(p), Dependency::convert(q)};
  // s -> q_i for most i, so that the cut closure of {s} in the second
  // component is large, comes up again and again, and is remembered.
  std::vector<int> reached;
  for (int i = 1; i <= k; ++i) {
    if (below(4) != 0) {
      s.dependencies.push_back(named("s->q", i));
      reached.push_back(i);
    }
  }
  for (int n = 0; n < 12; ++n) {
    int i = 1 + below(k);
    s.dependencies.push_back(named("p", i) + "->s");
    int r = reached[below(static_cast<int>(reached.size()))];
    s.dependencies.push_back(named("p", i) + "->" + named("q", r));
  }
  if (lost) {
    // A q that s does not determine.
    int r = 1;
    while (std::find(reached.begin(), reached.end(), r) != reached.end()) ++r;
    s.dependencies.push_back("p1->s");
    s.dependencies.push_back("p1->" + named("q", r));
  }
  std::shuffle(s.dependencies.begin(), s.dependencies.end(), rng);
  return s;
}

Shape wideShape(std::mt19937& rng, bool lost) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  // Three components of 70 columns around a table of 105: any two share
  // 35, and every column lies in two of them.
  Shape s;
  std::vector<std::vector<int>> columns(3);
  for (int j = 0; j < 3; ++j) {
    std::string line;
    for (int c = 0; c < 70; ++c) {
      columns[j].push_back((35 * j + c) % 105);
      if (c > 0) line += ',';
      line += named("w", columns[j].back());
    }
    s.components.push_back(Dependency::convert(line));
  }
  auto text = [&](const std::vector<int>& left, int right) {
    std::string line;
    for (std::size_t k = 0; k < left.size(); ++k) {
      if (k > 0) line += ',';
      line += named("w", left[k]);
    }
    return line + "->" + named("w", right);
  };
  // Column 10 is on no right side.
  std::vector<std::pair<std::vector<int>, int>> inside;
  while (inside.size() < 60) {
    const std::vector<int>& c = columns[below(3)];
    std::vector<int> left;
    for (int k = 1 + below(3); k > 0; --k) left.push_back(c[below(70)]);
    int right = c[below(70)];
    if (right != 10) inside.push_back({left, right});
  }
  for (const auto& [left, right] : inside) {
    s.dependencies.push_back(text(left, right));
  }
  // X -> a and W -> b with a in W give X + (W - a) -> b, often across
  // components.
  for (int n = 0; n < 12; ++n) {
    const auto& first = inside[below(60)];
    const auto& second = inside[below(60)];
    std::vector<int> left = first.first;
    left.push_back(first.second);
    for (int a : second.first) left.push_back(a);
    s.dependencies.push_back(text(left, second.second));
    std::vector<int> composed = first.first;
    bool meets = false;
    for (int a : second.first) {
      if (a == first.second) {
        meets = true;
      } else {
        composed.push_back(a);
      }
    }
    if (meets) s.dependencies.push_back(text(composed, second.second));
  }
  std::shuffle(s.dependencies.begin(), s.dependencies.end(), rng);
  // Columns 40, 80 and 10 lie in no component together.
  if (lost) s.dependencies.push_back(text({40, 80}, 10));
  return s;
}

TEST(DifferentialTest, HubAndLargeComponentShapesAgreeWithThePlainReading) {
  std::mt19937 rng(17);
  Shape (*const shapes[])(std::mt19937&, bool) = {hubShape, twoComponentShape,
                                                  wideShape};
  const char* const names[] = {"hub", "two components", "wide"};
  for (int kind = 0; kind < 3; ++kind) {
    for (const ShortcutMode& mode : kShortcutModes) {
      SCOPED_TRACE(mode.name);
      int verdicts[2] = {0, 0};
      for (int n = 0; n < 16 / mode.share; ++n) {
        Shape shape = shapes[kind](rng, n % 2 == 1);
        std::string block;
        for (const Set<std::string>& c : shape.components) {
          block += joined(c) + "\n";
        }
        std::istringstream in(block);
        std::ostringstream echo;
        Decomposition d(in, echo);
        Set<Dependency> f;
        for (const std::string& line : shape.dependencies) {
          f.push(Dependency(line));
        }
        bool fast = preserve(d, f, mode.options);
        bool plain = reference::preserve(d, f);
        ASSERT_EQ(fast, plain) << names[kind] << " case " << n;
        ++verdicts[fast];

        const Input read = inputOf(d, f);
        ProjectedClosure test(read, mode.options);
        ClosureTrace trace;
        for (int i = 0; i < f.getSize(); ++i) {
          ASSERT_EQ(test.holds(i), test.holds(i, trace))
              << names[kind] << " case " << n << ", dependency " << i;
        }

        std::string input = block + "\n";
        for (const std::string& line : shape.dependencies) input += line + "\n";
        for (bool all : {false, true}) {
          std::istringstream explainIn(input);
          std::ostringstream explanation;
          ExplainOptions options;
          options.json = true;
          options.all = all;
          explain(explainIn, explanation, options, mode.options);
          ASSERT_EQ(certificate::check(input, explanation.str()), "")
              << names[kind] << " case " << n << (all ? ", every step" : "");
        }
      }
      EXPECT_GT(verdicts[0], 0) << names[kind];
      EXPECT_GT(verdicts[1], 0) << names[kind];
    }
  }
}

}  // namespace
