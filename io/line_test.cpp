/*
 * Feeds byte strings to readLine through string streams and compares the lines that come back,
 * with a table of cases for the format and a separate test for calls after the input has ended.
 * writeLine is checked by the exact bytes it leaves in a stream.
 */
#include "io/line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/case_name.h"

namespace {

using Lines = std::vector<std::string>;

// Collects lines until the first false, so an empty element stands for a real empty line: "\n"
// gives one, an empty input none.
Lines readAll(const std::string& bytes) {
  std::istringstream in(bytes);
  Lines lines;
  std::string line;
  while (readLine(in, line)) lines.push_back(line);
  return lines;
}

struct ReadCase {
  std::string bytes;
  Lines lines;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << shownBytes(c.bytes);
}

class ReadLineTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadLineTest, SplitsLikeTheInputFormatSays) {
  EXPECT_EQ(readAll(GetParam().bytes), GetParam().lines);
}

// In "A\n\r" the last line has no LF, so its CR stays. The case with a zero byte gives its length,
// since a std::string made from the literal alone would stop at that byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLineTest,
    testing::Values(ReadCase{"", {}}, ReadCase{"\n", {""}},
                    ReadCase{"A", {"A"}}, ReadCase{"A\nB\n", {"A", "B"}},
                    ReadCase{"A\nB", {"A", "B"}},
                    ReadCase{"A\n\nB\n", {"A", "", "B"}},
                    // Only the CR right before the LF belongs to the line end.
                    ReadCase{"A\r\nB\r\n", {"A", "B"}}, ReadCase{"\r\n", {""}},
                    ReadCase{"A\r\r\n", {"A\r"}}, ReadCase{"A\rB\n", {"A\rB"}},
                    ReadCase{"A\r", {"A\r"}}, ReadCase{"A\n\r", {"A", "\r"}},
                    // 0x1A ends the input wherever it stands.
                    ReadCase{"A\x1A", {"A"}}, ReadCase{"A\x1A\nB\n", {"A"}},
                    ReadCase{"A\nB\x1A"
                             "C\nD\n",
                             {"A", "B"}},
                    ReadCase{"A\n\x1A\nB\n", {"A"}},
                    ReadCase{"\x1A"
                             "A\n",
                             {}},
                    ReadCase{"A\r\x1A\n", {"A\r"}},
                    ReadCase{std::string("A\0B\n", 4),
                             {std::string("A\0B", 3)}},
                    ReadCase{"\xFF\xFE\n", {"\xFF\xFE"}}),
    [](const testing::TestParamInfo<ReadCase>& info) {
      return caseName(info.index, info.param.bytes);
    });

TEST(ReadLineTest, NothingIsReadAfterTheEndOfInputMark) {
  // Split in two because B is a hex digit and would otherwise join the \x1A escape.
  std::istringstream in(
      "A\x1A"
      "B\nC\n");
  std::string line;
  ASSERT_TRUE(readLine(in, line));
  // The first call took the bytes up to the LF, B included, and set eofbit at the mark, so getline
  // fails now although C is still unread.
  EXPECT_FALSE(readLine(in, line));
  EXPECT_FALSE(readLine(in, line));
}

TEST(WriteLineTest, EndsWithCrLf) {
  std::ostringstream out;
  writeLine(out, "A,B");
  writeLine(out, "");
  writeLine(out, " ");
  EXPECT_EQ(out.str(), "A,B\r\n\r\n \r\n");
}

}  // namespace
