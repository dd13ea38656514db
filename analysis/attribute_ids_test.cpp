#include "analysis/attribute_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

// The table keeps pointers to the names it numbers: it takes no temporary
// name or set, and is not copied.
template <typename T>
concept InternsTemporaries = requires(AttributeIds& ids) {
  ids.intern(T());
};
static_assert(!InternsTemporaries<std::string>);
static_assert(!InternsTemporaries<Set<std::string>>);
static_assert(!std::is_copy_constructible_v<AttributeIds>);
static_assert(!std::is_copy_assignable_v<AttributeIds>);

TEST(AttributeIdsTest, NumbersNamesDenselyInFirstSeenOrder) {
  const std::string a = "A", b = "B", a2 = "A";
  AttributeIds ids;
  EXPECT_EQ(ids.intern(a), 0);
  EXPECT_EQ(ids.intern(b), 1);
  EXPECT_EQ(ids.intern(a2), 0);
  EXPECT_EQ(ids.size(), 2);
  EXPECT_EQ(ids.name(1), "B");
}

TEST(AttributeIdsTest, KeepsEveryNameAcrossGrowth) {
  Set<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push(std::to_string(i) + "n");
  AttributeIds ids;
  std::vector<int> got = ids.intern(names);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(got[i], i);
    ASSERT_EQ(ids.name(i), names[i]);
  }
}

}  // namespace
