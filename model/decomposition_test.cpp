/*
 * Feeds whole inputs to a Decomposition and checks the three things it affects: the components it
 * holds, the lines it echoes to the report and the position it leaves the input at. Each row of
 * the case table states all three, and one parameterized body checks them.
 */
#include "model/decomposition.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/line.h"
#include "tests/case_name.h"

namespace {

using Names = std::vector<std::string>;

struct BlockCase {
  std::string input;
  std::vector<Names> components;
  std::string echo;
  Names rest;  // lines still to be read after the block
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << shownBytes(c.input);
}

class DecompositionTest : public testing::TestWithParam<BlockCase> {};

TEST_P(DecompositionTest, ReadsTheBlockAndEchoesItsLines) {
  const BlockCase& c = GetParam();
  std::istringstream in(c.input);
  std::ostringstream report;
  Decomposition d(in, report);

  std::vector<Names> components;
  for (int j = 0; j < d.getSize(); ++j) {
    Names names;
    for (int i = 0; i < d[j].getSize(); ++i) names.push_back(d[j][i]);
    components.push_back(names);
  }
  EXPECT_EQ(components, c.components);
  EXPECT_EQ(report.str(), c.echo);

  // Reading on from the same stream shows where the constructor stopped: for "\nA->B\n" it
  // consumed the empty line alone, so A->B is still there.
  Names rest;
  std::string line;
  while (readLine(in, line)) rest.push_back(line);
  EXPECT_EQ(rest, c.rest);
}

// Echoed lines end in CR LF whatever the input used, and "A,B,A" is echoed whole though its
// component keeps two names. Byte 0x1A ends the input, so nothing is left for rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecompositionTest,
    testing::Values(
        BlockCase{"", {}, "", {}}, BlockCase{"\nA->B\n", {}, "", {"A->B"}},
        BlockCase{"A,B\nB,C\n\nA->B\n\nB->C",
                  {{"A", "B"}, {"B", "C"}},
                  "A,B\r\nB,C\r\n",
                  {"A->B", "", "B->C"}},
        BlockCase{"A,B,A\n", {{"A", "B"}}, "A,B,A\r\n", {}},
        BlockCase{"A\nA\n", {{"A"}, {"A"}}, "A\r\nA\r\n", {}},
        BlockCase{"  \n,\n", {{"  "}, {""}}, "  \r\n,\r\n", {}},
        BlockCase{"A,B\r\nC\r\n\r\nA->C\r\n",
                  {{"A", "B"}, {"C"}},
                  "A,B\r\nC\r\n",
                  {"A->C"}},
        BlockCase{"A,B\nB,C", {{"A", "B"}, {"B", "C"}}, "A,B\r\nB,C\r\n", {}},
        BlockCase{"A\x1A\n\nA->B\n", {{"A"}}, "A\r\n", {}}),
    [](const testing::TestParamInfo<BlockCase>& info) {
      return caseName(info.index, info.param.input);
    });

}  // namespace
