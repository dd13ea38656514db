#include "io/reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> namesOf(const Input& in, std::span<const int> ids) {
  std::vector<std::string> out;
  for (int a : ids) out.push_back(in.names().name(a));
  return out;
}

using Names = std::vector<std::string>;

TEST(ReaderTest, EchoesTheReportLinesAndKeepsEachDependencyOnce) {
  // Lines 1 to 2 are components, 3 the empty line; from 4: a dependency,
  // an empty line, a repeat with its sides in another order, a CR LF end,
  // a repeat, and a 0x1A that ends the input.
  std::istringstream in(
      "A,B,A\r\nB,C\n\nA->B\n\nB,A->C\r\nA->B\nA,B->C,C\nC->\x1A"
      "D->E\n");
  std::vector<std::string> echo;
  const Input read =
      readInput(in, [&](std::string_view line) { echo.emplace_back(line); });
  EXPECT_EQ(echo, (Names{"A,B,A", "B,C", "", "A->B", "B,A->C", "A->B",
                         "A,B->C,C", "C->"}));
  ASSERT_EQ(read.componentCount(), 2);
  EXPECT_EQ(namesOf(read, read.component(0)), (Names{"A", "B"}));
  ASSERT_EQ(read.dependencyCount(), 3);
  EXPECT_EQ(namesOf(read, read.left(1)), (Names{"B", "A"}));
  EXPECT_EQ(namesOf(read, read.right(1)), (Names{"C"}));
  EXPECT_EQ(namesOf(read, read.left(2)), (Names{"C"}));
  EXPECT_TRUE(read.right(2).empty());
  std::vector<std::size_t> lines;
  for (int i = 0; i < read.dependencyCount(); ++i) {
    lines.push_back(read.dependencyLine(i).number);
  }
  EXPECT_EQ(lines, (std::vector<std::size_t>{4, 6, 9}));
}

// Where the lines stand in the bytes: what a writer of the same file needs
// to copy parts of it.
TEST(ReaderTest, TellsWhereEveryLineAndBlockStands) {
  struct Case {
    std::string bytes;
    std::vector<std::string> componentText;  // bytes [begin, end)
    std::vector<std::string> componentRaw;   // bytes [begin, next)
    std::string dependencyBlock;             // from dependenciesBegin
    std::size_t read;                        // bytesRead
  };
  const Case cases[] = {
      {"A,B\r\nB\n\nA->B\r\n",
       {"A,B", "B"},
       {"A,B\r\n", "B\n"},
       "A->B\r\n",
       14},
      {"A\nB\r", {"A", "B\r"}, {"A\n", "B\r"}, "", 4},
      {"A\n\x1A"
       "B\n",
       {"A"},
       {"A\n"},
       "\x1A"
       "B\n",
       2},
      {"", {}, {}, "", 0},
      {"\n\nA->B", {}, {}, "\nA->B", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::istringstream in(c.bytes);
    const Input read = readInput(in);
    ASSERT_EQ(read.componentCount(), static_cast<int>(c.componentText.size()));
    for (int j = 0; j < read.componentCount(); ++j) {
      const SourceLine& line = read.componentLine(j);
      EXPECT_EQ(line.number, static_cast<std::size_t>(j) + 1);
      EXPECT_EQ(c.bytes.substr(line.begin, line.end - line.begin),
                c.componentText[j]);
      EXPECT_EQ(c.bytes.substr(line.begin, line.next - line.begin),
                c.componentRaw[j]);
    }
    EXPECT_EQ(c.bytes.substr(read.dependenciesBegin()), c.dependencyBlock);
    EXPECT_EQ(read.bytesRead(), c.read);
  }
}

// Long sides are kept distinct by another path than short ones.
TEST(ReaderTest, KeepsLongSidesDistinctAndComparesThemAsSets) {
  std::string forward, backward;
  for (int k = 0; k < 40; ++k) {
    if (k) forward += ',';
    forward += std::to_string(k);
    if (k) backward += ',';
    backward += std::to_string(39 - k);
  }
  std::istringstream in("\n" + forward + "," + forward + "->x\n" + backward +
                        "->x\n" + backward + ",extra->x\n");
  const Input read = readInput(in);
  ASSERT_EQ(read.dependencyCount(), 2);
  EXPECT_EQ(read.left(0).size(), 40u);
  EXPECT_EQ(read.left(1).size(), 41u);
}

}  // namespace
