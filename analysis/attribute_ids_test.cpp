#include "analysis/attribute_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "model/dependency.h"

namespace {

static_assert(!std::is_copy_constructible_v<AttributeIds>);
static_assert(!std::is_copy_assignable_v<AttributeIds>);

// The numbers are those of the run's one table of names, which holds its
// own copies: names seen before keep their numbers, new ones come next.
TEST(AttributeIdsTest, NumbersNamesDenselyInFirstSeenOrder) {
  AttributeIds ids;
  const int before = ids.size();
  const int a = ids.intern("attribute ids test A");
  EXPECT_EQ(a, before);
  EXPECT_EQ(ids.intern("attribute ids test B"), before + 1);
  EXPECT_EQ(ids.intern(std::string("attribute ids test A")), a);
  EXPECT_EQ(ids.size(), before + 2);
  EXPECT_EQ(ids.name(before + 1), "attribute ids test B");
  AttributeIds other;
  EXPECT_EQ(other.intern("attribute ids test B"), before + 1);
}

TEST(AttributeIdsTest, KeepsEveryNameAcrossGrowth) {
  AttributeIds ids;
  const int before = ids.size();
  std::vector<int> got;
  {
    Set<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push(std::to_string(i) + "n growth");
    got = ids.intern(names);
  }  // the names are gone; the table's copies stay
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(got[i], before + i);
    ASSERT_EQ(ids.name(got[i]), std::to_string(i) + "n growth");
  }
}

}  // namespace

namespace {

// When the last dependency and the last numbering are gone, the table is
// emptied: the next run numbers its names from 0.
TEST(AttributeIdsTest, NumbersEachRunFromZero) {
  {
    Set<Dependency> f;
    f.push(Dependency("first run A->first run B"));
    AttributeIds ids;
    EXPECT_GE(ids.size(), 2);
  }
  Set<Dependency> f;
  f.push(Dependency("second run C->second run D"));
  AttributeIds ids;
  EXPECT_EQ(ids.size(), 2);
  EXPECT_EQ(ids.name(0), "second run C");
  EXPECT_EQ(f[0].leftIds()[0], 0);
}

}  // namespace
