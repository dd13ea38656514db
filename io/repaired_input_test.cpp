/*
 * Writes input files from an original and a list of components and compares them byte for byte
 * with the expected text; repaired inputs are also read again and compared with the original name
 * by name. The writers get each original both as bytes and as the Input read from those same
 * bytes, since the line positions in the Input index into them. attributeListText is checked on
 * its own, through Decomposition.
 */
#include "io/repaired_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/reader.h"
#include "model/decomposition.h"
#include "model/dependency.h"

namespace {

using Names = std::vector<std::string>;

// The lists keep to what attributeListText needs: at least one name, no repeats, no comma or LF.
// {"A", ""} becomes "A,,", as a single comma at the end would add no name, and {"A\r"} becomes
// "A\r,", so that its CR does not stand right before the LF.
TEST(AttributeListTextTest, ReadsBackAsTheSameNames) {
  const std::vector<Names> cases = {
      {"A"},  {"A", "B"},   {""},          {"A", ""},     {"", "A"},
      {" "},  {"A ", " B"}, {"A\r"},       {"A\r", "B"},  {"B", "A\r"},
      {"\r"}, {"", "\r"},   {"x->y", "z"}, {"a\rb", "c"},
  };
  for (const Names& names : cases) {
    const std::string text = attributeListText(names);
    // As the last line of a component block, ended by LF and by CR LF.
    for (const char* eol : {"\n", "\r\n"}) {
      std::istringstream in(text + eol);
      std::ostringstream echo;
      Decomposition d(in, echo);
      // Stops on a wrong count before d[0] is used.
      ASSERT_EQ(d.getSize(), 1) << text;
      Set<std::string> expected;
      for (const std::string& n : names) expected.push(n);
      EXPECT_TRUE(d[0] == expected) << "[" << text << "]";
    }
  }
}

// The proposed-input test puts the components that replace the original ones in added.
struct Case {
  const char* what;
  std::string original;
  std::vector<Names> added;
  std::string repaired;
};

TEST(WriteRepairedInputTest, KeepsEveryOriginalLineAndAddsTheComponents) {
  // In "A,B\r" the only line has no LF, so CR LF goes after its CR: reading drops one CR and keeps
  // the other. In "A\nB\x1Ajunk" line B stops at offset 3, so the dependency block starts with the
  // 0x1A and is copied after the empty line.
  const Case cases[] = {
      {"LF lines",
       "A,B\nB,C\n\nA->B\nB->C\n",
       {{"A", "C"}},
       "A,B\nB,C\nA,C\n\nA->B\nB->C\n"},
      {"CR LF lines, kept and followed",
       "A,B\r\n\r\nA->C\r\n",
       {{"A", "C"}},
       "A,B\r\nA,C\r\n\r\nA->C\r\n"},
      {"nothing added", "A,B\n\nA->B\n", {}, "A,B\n\nA->B\n"},
      {"empty lines between dependencies and a last line without LF",
       "A\n\n\nA->B\n\nB->A",
       {{"A", "B"}},
       "A\nA,B\n\n\nA->B\n\nB->A"},
      {"a block that runs to the end",
       "A,B\nB,C",
       {{"A", "C"}},
       "A,B\nB,C\nA,C\n\n"},
      {"a last line ending in CR keeps it", "A,B\r", {{"A"}}, "A,B\r\r\nA\n\n"},
      {"no component lines", "\nA->B\n", {{"A", "B"}}, "A,B\n\nA->B\n"},
      {"an empty input", "", {}, "\n"},
      {"names that need a trailing comma",
       "A\n\n",
       {{"A", ""}, {"B\r"}},
       "A\nA,,\nB\r,\n\n"},
      {"the bytes from 0x1A on stay at the end",
       "A\n\nA->B\x1A"
       "B->A\n",
       {{"A", "B"}},
       "A\nA,B\n\nA->B\x1A"
       "B->A\n"},
      {"0x1A in the component block",
       "A\nB\x1Ajunk",
       {{"A", "B"}},
       "A\nB\nA,B\n\n\x1Ajunk"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std::istringstream in(c.original);
    writeRepairedInput(c.original, readInput(in), c.added, out);
    EXPECT_EQ(out.str(), c.repaired) << c.what;

    // It reads as the original components, then the added ones, and the
    // same dependencies.
    std::istringstream original(c.original), repaired(out.str());
    const Input d = readInput(original), e = readInput(repaired);
    // Each Input numbers its names on its own, so the two are compared by name.
    auto names = [](const Input& in, std::span<const int> ids) {
      Names out;
      for (int a : ids) out.push_back(in.names().name(a));
      return out;
    };
    ASSERT_EQ(e.componentCount(),
              d.componentCount() + static_cast<int>(c.added.size()))
        << c.what;
    for (int j = 0; j < d.componentCount(); ++j) {
      EXPECT_EQ(names(e, e.component(j)), names(d, d.component(j))) << c.what;
    }
    // Added components follow the original ones: with 2 originals, the first added is component 2.
    for (std::size_t k = 0; k < c.added.size(); ++k) {
      EXPECT_EQ(names(e, e.component(d.componentCount() + k)), c.added[k])
          << c.what;
    }
    ASSERT_EQ(d.dependencyCount(), e.dependencyCount()) << c.what;
    for (int i = 0; i < d.dependencyCount(); ++i) {
      EXPECT_EQ(names(e, e.left(i)), names(d, d.left(i))) << c.what;
      EXPECT_EQ(names(e, e.right(i)), names(d, d.right(i))) << c.what;
    }
  }
}

TEST(WriteProposedInputTest, PutsTheComponentsInPlaceOfTheOriginalOnes) {
  // In "\n\n->\n" the first LF is the empty line that ends the components, so the block from
  // offset 1 is copied and the output equals the original. The component {""} is written as ",",
  // since an empty line would end the component block.
  const Case cases[] = {
      {"LF lines", "A,B\nB,C\n\nA->B\n", {{"A", "B"}}, "A,B\n\nA->B\n"},
      {"CR LF lines",
       "A,B,C\r\n\r\nA->B\r\n\r\nB->C",
       {{"A", "B"}, {"B", "C"}},
       "A,B\r\nB,C\r\n\r\nA->B\r\n\r\nB->C"},
      {"a block that runs to the end",
       "A,B\nB,C",
       {{"A", "B", "C"}},
       "A,B,C\n\n"},
      {"no component at all", "\n\n->\n", {}, "\n\n->\n"},
      {"the bytes from 0x1A on stay at the end",
       "A\n\nA->B\x1A"
       "B->A\n",
       {{"A", "B"}, {""}},
       "A,B\n,\n\nA->B\x1A"
       "B->A\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std::istringstream in(c.original);
    writeProposedInput(c.original, readInput(in), c.added, out);
    EXPECT_EQ(out.str(), c.repaired) << c.what;
  }
}

}  // namespace
