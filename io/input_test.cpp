#include "io/input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(ReadDependenciesTest, EchoesEveryLineAndNumbersTheFirstOfEachDependency) {
  // Lines 5 to 10: an empty line, a repeat in another order, a CR LF end.
  std::istringstream in(
      "A->B\n\nB,A->C\r\nA->B\nA,B->C\nC->\x1A"
      "D->E\n");
  std::ostringstream echo;
  Set<Dependency> f;
  std::vector<int> lines;
  readDependencies(in, echo, f, 5, &lines);
  EXPECT_EQ(echo.str(), "A->B\r\nB,A->C\r\nA->B\r\nA,B->C\r\nC->\r\n");
  ASSERT_EQ(f.getSize(), 3);
  EXPECT_EQ(f[2].getFirst(), Dependency::convert("C"));
  EXPECT_EQ(lines, (std::vector<int>{5, 7, 10}));
}

}  // namespace
