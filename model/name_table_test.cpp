#include "model/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

static_assert(!std::is_copy_constructible_v<NameTable>);

TEST(NameTableTest, NumbersNamesDenselyAndByteForByte) {
  NameTable names(HashKey{1, 2});
  EXPECT_EQ(names.intern("A"), 0);
  EXPECT_EQ(names.intern("a"), 1);
  EXPECT_EQ(names.intern("A "), 2);
  EXPECT_EQ(names.intern(""), 3);
  EXPECT_EQ(names.intern(std::string("A")), 0);
  EXPECT_EQ(names.find("a"), 1);
  EXPECT_EQ(names.find("B"), -1);
  EXPECT_EQ(names.size(), 4);
  EXPECT_EQ(names.name(2), "A ");
}

// Two tables are independent: an input's numbers do not depend on what any
// other input numbered before or beside it, nor on the key.
TEST(NameTableTest, EveryTableNumbersFromZeroAndKeepsNamesAcrossGrowth) {
  NameTable first(HashKey{3, 4});
  first.intern("x");
  NameTable second(HashKey::random());
  const std::string& kept = [&]() -> const std::string& {
    second.intern("y");
    return second.name(0);
  }();
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(second.intern(std::to_string(i) + "n"), i + 1);
  }
  EXPECT_EQ(kept, "y");
  EXPECT_EQ(first.size(), 1);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(second.find(std::to_string(i) + "n"), i + 1);
    ASSERT_EQ(second.name(i + 1), std::to_string(i) + "n");
  }
}

}  // namespace
