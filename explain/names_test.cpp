#include "explain/names.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/case_name.h"

namespace {

struct NameCase {
  std::string bytes;
  std::string shown;  // as the text output shows it
  std::string json;   // as a JSON string
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << shownBytes(c.bytes);
}

class NamesTest : public testing::TestWithParam<NameCase> {};

TEST_P(NamesTest, ShowsNamesSoThatTheyCanBeToldApart) {
  const NameCase& c = GetParam();
  EXPECT_EQ(shownName(c.bytes), c.shown);
  EXPECT_EQ(jsonName(c.bytes), c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesTest,
    testing::Values(
        NameCase{"Zip", "Zip", "\"Zip\""},
        NameCase{"Order Date", "Order Date", "\"Order Date\""},
        NameCase{"", "\"\"", "\"\""}, NameCase{" B", "\" B\"", "\" B\""},
        NameCase{"B ", "\"B \"", "\"B \""},
        NameCase{"\"x\"", "\"\\\"x\\\"\"", "\"\\\"x\\\"\""},
        NameCase{"a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\""},
        NameCase{"a\tb", "\"a\\tb\"", "\"a\\tb\""},
        NameCase{"a\rb\n", "\"a\\rb\\n\"", "\"a\\rb\\n\""},
        NameCase{std::string("a\0b", 3), "\"a\\x00b\"", "\"a\\u0000b\""},
        NameCase{"\x7F", "\"\\x7f\"", "\"\\u007f\""},
        // Valid UTF-8 stands as it is.
        NameCase{"f\xC3\xBCgg\xC5\x91", "f\xC3\xBCgg\xC5\x91",
                 "\"f\xC3\xBCgg\xC5\x91\""},
        NameCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80",
                 "\"\xF0\x9F\x98\x80\""},
        // Anything else is ISO-8859-2: \xFC is u-umlaut, \xF5 o-double-acute.
        NameCase{"f\xFCgg\xF5", "f\xC3\xBCgg\xC5\x91",
                 "\"f\xC3\xBCgg\xC5\x91\""},
        NameCase{"\xA1\xFF", "\xC4\x84\xCB\x99", "\"\xC4\x84\xCB\x99\""},
        // A C1 control character, in either reading, is escaped.
        NameCase{"\x85", "\"\\u0085\"", "\"\\u0085\""},
        NameCase{"\xC2\x85", "\"\\u0085\"", "\"\\u0085\""},
        NameCase{"x\xC2\x85", "\"x\\u0085\"", "\"x\\u0085\""},
        // The no-break space and the other Unicode blanks are blanks too:
        // at either end they quote the name, and in quotes they are
        // escaped, so that the name differs from one with a space there.
        NameCase{"\xC2\xA0Z", "\"\\u00a0Z\"", "\"\xC2\xA0Z\""},
        NameCase{"\xA0Z", "\"\\u00a0Z\"", "\"\xC2\xA0Z\""},
        NameCase{"Z\xE3\x80\x80", "\"Z\\u3000\"", "\"Z\xE3\x80\x80\""},
        NameCase{"x\xC2\xA0y", "x\xC2\xA0y", "\"x\xC2\xA0y\""},
        NameCase{"\"B", "\"\\\"B\"", "\"\\\"B\""}),
    [](const testing::TestParamInfo<NameCase>& info) {
      return caseName(info.index, info.param.bytes);
    });

}  // namespace
