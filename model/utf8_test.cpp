#include "model/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Test, RejectsWhatIsNotUtf8) {
  EXPECT_TRUE(isUtf8(""));
  EXPECT_TRUE(isUtf8("\xE2\x82\xAC"));
  EXPECT_TRUE(isUtf8("\xF4\x8F\xBF\xBF"));
  EXPECT_FALSE(isUtf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(isUtf8("\xE0\x80\xAF"));      // overlong
  EXPECT_FALSE(isUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(isUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(isUtf8("\xE2\x82"));          // cut short
  EXPECT_FALSE(isUtf8("\x80"));
  EXPECT_EQ(toUtf8("\xE2\x82"), "\xC3\xA2\xC2\x82");
}

// Valid UTF-8 is exactly the shortest forms of U+0000 to U+10FFFF without
// the surrogates: each sequence at the edges of each lead byte's range, and
// one step past them.
TEST(Utf8Test, TellsValidUtf8AtEveryEdge) {
  const struct {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"\x7F", true},
      {"\x80", false},
      {"\xC1\xBF", false},  // overlong
      {"\xC2\x80", true},
      {"\xDF\xBF", true},
      {"\xDF", false},          // cut short
      {"\xDF\x7F", false},      // not a continuation
      {"\xE0\x9F\xBF", false},  // overlong
      {"\xE0\xA0\x80", true},
      {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", false},  // a surrogate
      {"\xED\xBF\xBF", false},
      {"\xEE\x80\x80", true},
      {"\xEF\xBF\xBF", true},
      {"\xF0\x8F\xBF\xBF", false},  // overlong
      {"\xF0\x90\x80\x80", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xF0\x90\x80", false},  // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(isUtf8(c.bytes), c.valid);
    EXPECT_EQ(isUtf8(std::string("a").append(c.bytes).append("b")), c.valid);
    char32_t code = 0;
    const int length = utf8SequenceAt(c.bytes, code);
    EXPECT_EQ(
        length > 0 && length == static_cast<int>(std::string(c.bytes).size()),
        c.valid);
  }
  char32_t code = 0;
  EXPECT_EQ(utf8SequenceAt("\xDF\xBF", code), 2);
  EXPECT_EQ(code, U'\u07FF');
  EXPECT_EQ(utf8SequenceAt("\xF4\x8F\xBF\xBF", code), 4);
  EXPECT_EQ(code, U'\U0010FFFF');
  EXPECT_EQ(utf8SequenceAt("", code), 0);
}

// A name that is not UTF-8 reads as ISO-8859-2, byte for byte; one that is
// stays as it is.
TEST(Utf8Test, ReadsOtherNamesAsLatin2) {
  EXPECT_EQ(toUtf8("N\xE9v"), "N\xC3\xA9v");
  EXPECT_EQ(toUtf8("\xA0\xA1\xFF"), "\xC2\xA0\xC4\x84\xCB\x99");
  EXPECT_EQ(toUtf8("\x9F"), "\xC2\x9F");
  EXPECT_EQ(toUtf8("N\xC3\xA9v"), "N\xC3\xA9v");
}

}  // namespace
