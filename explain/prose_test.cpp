#include "explain/prose.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "explain/wording.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Random paragraphs of words and names (some with blanks inside, some
// longer than a line, some with letters of two bytes) come out in lines of
// at most 80 columns unless a line is one word, every line after the first
// begins with the continuation indent, no name is broken, and the words
// read back in their order.
TEST(ParagraphTest, WrapsAtEightyColumnsWithoutBreakingNames) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> pieces;  // in order: each word or name
    std::ostringstream stream;
    {
      ChunkedWriter out(stream);
      Paragraph p(out, "      ", "        ");
      const int count = 1 + static_cast<int>(random() % 40);
      for (int k = 0; k < count; ++k) {
        const int length = 1 + static_cast<int>(random() % (k % 7 ? 12 : 90));
        std::string piece;
        for (int c = 0; c < length; ++c) {
          piece += random() % 5 ? std::string(1, 'a' + random() % 26)
                                : std::string("\xc3\xa9");
        }
        if (k % 3 == 0) {
          piece = "n" + piece + " m";  // a name with a blank inside
          p.name(piece);
          p << " ";
        } else {
          p << piece + " ";
        }
        pieces.push_back(piece);
      }
    }
    const std::string text = stream.str();
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = linesOf(text);
    std::string joined;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string indent = n == 0 ? "      " : "        ";
      ASSERT_EQ(lines[n].rfind(indent, 0), 0u) << text;
      const std::string body = lines[n].substr(indent.size());
      ASSERT_FALSE(body.empty()) << text;
      ASSERT_NE(body[0], ' ') << text;
      if (widthOf(lines[n]) > kTextColumns) {
        // Only a piece too wide for any line stands past the edge, alone.
        bool alone = false;
        for (const std::string& piece : pieces) alone |= body == piece;
        EXPECT_TRUE(alone) << lines[n];
      }
      joined += (n == 0 ? "" : " ") + body;
    }
    std::string want;
    for (const std::string& piece : pieces) {
      want += (want.empty() ? "" : " ") + piece;
    }
    EXPECT_EQ(joined, want);
  }
}

// A line is filled as far as it goes: the first word of the next line
// would not have fitted.
TEST(ParagraphTest, FillsEachLine) {
  std::ostringstream stream;
  {
    ChunkedWriter out(stream);
    Paragraph p(out, "Summary: ", "         ");
    for (int k = 0; k < 30; ++k) p << "word" << k << " ";
  }
  const std::vector<std::string> lines = linesOf(stream.str());
  ASSERT_GT(lines.size(), 1u);
  for (std::size_t n = 0; n + 1 < lines.size(); ++n) {
    const std::string next = lines[n + 1].substr(9);
    const std::string first = next.substr(0, next.find(' '));
    EXPECT_LE(lines[n].size(), 80u);
    EXPECT_GT(lines[n].size() + 1 + first.size(), 80u) << lines[n];
  }
}

}  // namespace
