/*
 * Compares the warnings on an input with those worked out a second way. For random inputs,
 * expected() reads the text lines directly, with its own splitting and folding, and the result of
 * warningsOf is brought to the same form, a set of pairs of line and kind. That form leaves out
 * the names a warning points to, which a fixed input checks. expected() itself relies on
 * isInvisible, whose ranges the last test checks by number.
 */
#include "analysis/warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "io/reader.h"
#include "model/utf8.h"

namespace {

using Found = std::set<std::pair<std::size_t, WarningKind>>;

// An empty name between commas or before one counts, but nothing after a last comma does: "A,,B"
// gives "A", "" and "B", while "A," gives "A" alone, because from then equals the size of the
// list.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> names;
  std::size_t from = 0;
  for (std::size_t comma; (comma = list.find(',', from)) != std::string::npos;
       from = comma + 1) {
    names.push_back(list.substr(from, comma - from));
  }
  if (from < list.size()) names.push_back(list.substr(from));
  return names;
}

bool blankAtEnd(const std::string& n) {
  return !n.empty() && (n.front() == ' ' || n.front() == '\t' ||
                        n.back() == ' ' || n.back() == '\t');
}

std::string folded(const std::string& n) {
  std::string out;
  for (char c : n) {
    if (c != ' ' && c != '\t') out += static_cast<char>(std::tolower(c));
  }
  return out;
}

// The check for valid UTF-8 must come first: at a malformed byte utf8SequenceAt gives length 0,
// and the loop would stay there for ever.
bool holdsInvisible(const std::string& n) {
  if (!isUtf8(n)) return false;
  for (std::size_t at = 0; at < n.size();) {
    char32_t c = 0;
    at += static_cast<std::size_t>(utf8SequenceAt(n.substr(at), c));
    if (isInvisible(c)) return true;
  }
  return false;
}

// The lines and kinds of warning that an input of LF lines, without a
// 0x1A, should get, worked out from the lines by the definitions.
Found expected(const std::vector<std::string>& lines) {
  Found found;
  // The lines are kept for a second pass, because a name may look like one that first appears on a
  // later line; all is complete only after the last line.
  std::vector<std::pair<std::size_t, std::vector<std::string>>> named;
  std::set<std::string> held, all;
  // Sides are compared as sets, so "A,B->C" and "B,A,A->C" are the same dependency, and the second
  // gets no warnings of any kind.
  std::set<std::pair<std::set<std::string>, std::set<std::string>>> seen;
  bool components = true;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::size_t line = k + 1;
    std::string text = lines[k];
    // Only the first empty line ends the components; later ones are skipped but still count in the
    // line numbers.
    if (components && text.empty()) {
      components = false;
      continue;
    }
    if (components) {
      const std::vector<std::string> names = split(text);
      if (line == 1 && text.starts_with("\xEF\xBB\xBF")) {
        found.insert({line, WarningKind::kByteOrderMark});
      }
      for (const std::string& n : names) held.insert(n), all.insert(n);
      named.push_back({line, names});
      continue;
    }
    if (text.empty()) continue;
    // The first arrow divides the line, so "A->B->C" has the right side "B->C", a single name that
    // holds an arrow. A line with no arrow is all left side.
    const std::size_t arrow = text.find("->");
    const std::string left = text.substr(0, arrow);
    const std::string right =
        arrow == std::string::npos ? "" : text.substr(arrow + 2);
    const std::vector<std::string> l = split(left), r = split(right);
    if (!seen.insert({{l.begin(), l.end()}, {r.begin(), r.end()}}).second) {
      continue;  // a repeat is read once
    }
    std::vector<std::string> names = l;
    names.insert(names.end(), r.begin(), r.end());
    for (const std::string& n : names) all.insert(n);
    for (const std::string& n : r) {
      if (n.find("->") != std::string::npos) {
        found.insert({line, WarningKind::kArrowInRight});
      }
    }
    // held is complete here, since every component line comes before the dependencies. One line
    // can get both kinds, from different names, but the set keeps each kind once.
    for (const std::string& n : names) {
      if (held.count(n)) continue;
      bool like = false;
      for (const std::string& h : held) like = like || folded(h) == folded(n);
      found.insert(
          {line, like ? WarningKind::kLikeHeld : WarningKind::kNotHeld});
    }
    named.push_back({line, names});
  }
  for (const auto& [line, names] : named) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string& n = names[k];
      if (blankAtEnd(n)) found.insert({line, WarningKind::kBlankAtEnd});
      // The mark that begins the input is told as such, not as invisible.
      const bool mark = line == 1 && k == 0 && n.starts_with("\xEF\xBB\xBF");
      // Only the three bytes of the leading mark are cut off, so a zero-width character later in
      // the same name still counts.
      if (holdsInvisible(mark ? n.substr(3) : n)) {
        found.insert({line, WarningKind::kInvisible});
      }
      // The byte E9 read as ISO-8859-2 is é, whose UTF-8 form is C3 A9: the warning needs both
      // spellings somewhere in the input.
      if (!isUtf8(n) && all.count(toUtf8(n))) {
        found.insert({line, WarningKind::kLooksLike});
      }
    }
  }
  return found;
}

// On random inputs made of names that invite every warning, the warnings
// are exactly those the definitions give, one of a kind a line, in line
// order; with a cap, the first of them and the count of the rest.
TEST(WarningsTest, AgreeWithTheDefinitionsOnRandomInputs) {
  // The first four names fold to "a", and the last and "C" to "c". The two spellings of é look
  // alike, and the names with E2 80 8B and E2 80 AE end in U+200B and U+202E.
  const std::vector<std::string> pool = {"A",
                                         "a",
                                         " A",
                                         "A ",
                                         "B",
                                         "B\t",
                                         "AB",
                                         "C",
                                         "\xe9",
                                         "\xc3\xa9",
                                         "C\xe2\x80\x8b",
                                         "D\xe2\x80\xae",
                                         "",
                                         "c "};
  std::mt19937 random(20);
  // Gives 0 to most - 1 names. The text can be empty even with one name, as the pool holds the
  // empty name.
  auto list = [&](int most) {
    std::string text;
    const int n = static_cast<int>(random() % most);
    for (int k = 0; k < n; ++k) {
      if (k) text += ',';
      text += pool[random() % pool.size()];
    }
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> lines;
    const int components = 1 + static_cast<int>(random() % 3);
    for (int j = 0; j < components; ++j) {
      std::string line = list(4);
      // An empty line here would end the components early and turn the following ones into
      // dependencies.
      if (line.empty()) line = "A";
      lines.push_back(line);
    }
    if (random() % 4 == 0) lines[0] = "\xEF\xBB\xBF" + lines[0];
    lines.push_back("");
    const int dependencies = static_cast<int>(random() % 4);
    for (int i = 0; i < dependencies; ++i) {
      std::string line = list(3) + "->" + list(3);
      // A second arrow lands inside the right side, which is what brings about kArrowInRight.
      if (random() % 5 == 0) line += "->" + list(2);
      lines.push_back(line);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    std::istringstream in(text);
    const Input input = readInput(in);
    const Found want = expected(lines);

    // The cap is out of reach: at most three components and three dependencies, with seven kinds a
    // line, give 42 warnings. The default cap of 10 could cut some off.
    const InputWarnings got = warningsOf(input, 1000);
    Found found;
    std::size_t lastLine = 0;
    for (const InputWarning& w : got.shown) {
      EXPECT_GE(w.line, lastLine) << text;
      lastLine = w.line;
      // The insertion fails if a kind is reported twice for one line, which comparing the sets
      // alone would not show.
      EXPECT_TRUE(found.insert({w.line, w.kind}).second) << text;
    }
    EXPECT_EQ(found, want) << text;
    EXPECT_EQ(got.more, 0u);

    // With five warnings expected, two are shown and three counted; with one, it is shown and none
    // are counted.
    const InputWarnings capped = warningsOf(input, 2);
    EXPECT_EQ(capped.shown.size(), std::min<std::size_t>(2, want.size()));
    EXPECT_EQ(capped.shown.size() + capped.more, want.size());
  }
}

// The warnings name what they are about: the like name and its line.
TEST(WarningsTest, NameTheLikeAttributeAndItsLine) {
  std::istringstream in("X\nOrder, Customer\n\nCUSTOMER->order\n");
  const Input input = readInput(in);
  const InputWarnings w = warningsOf(input);
  ASSERT_EQ(w.shown.size(), 2u);
  EXPECT_EQ(w.shown[1].kind, WarningKind::kLikeHeld);
  EXPECT_EQ(w.shown[1].line, 4u);
  EXPECT_EQ(input.names().name(w.shown[1].name), "CUSTOMER");
  EXPECT_EQ(input.names().name(w.shown[1].other), " Customer");
  EXPECT_EQ(w.shown[1].otherLine, 2u);
}

// Names are alike when they differ only by blanks, tabs and the case of
// ASCII letters, all of them from A to Z; any other difference makes a
// name that no component holds.
TEST(WarningsTest, FoldBlanksAndTheCaseOfEveryAsciiLetter) {
  // The letters reach both ends of the alphabet. "[" and "{" come right after Z and z and lie 32
  // apart, as the two cases of a letter do, so a range of letters one too long would fold them
  // together.
  const struct {
    const char* held;
    const char* used;
    WarningKind kind;
  } cases[] = {
      {"Zip", "zIP", WarningKind::kLikeHeld},
      {"abyz", "ABYZ", WarningKind::kLikeHeld},
      {"Order Date", "orderdate", WarningKind::kLikeHeld},
      {"A\tB", " a b ", WarningKind::kLikeHeld},
      {"Zip", "Zap", WarningKind::kNotHeld},
      {"[x]", "{x}", WarningKind::kNotHeld},
      {"\xc3\xa9", "\xc3\x89", WarningKind::kNotHeld},  // é and É: not ASCII
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.used);
    std::istringstream in(std::string(c.held) + "\n\n" + c.used + "->\n");
    const Input input = readInput(in);
    bool found = false;
    for (const InputWarning& w : warningsOf(input).shown) {
      // A name such as " a b " also gets kBlankAtEnd, which is not what this test is about.
      if (w.kind != WarningKind::kLikeHeld && w.kind != WarningKind::kNotHeld) {
        continue;
      }
      EXPECT_EQ(w.kind, c.kind);
      EXPECT_EQ(w.line, 3u);
      found = true;
    }
    // Without this, a case that got neither kind would pass, as the loop would have checked
    // nothing.
    EXPECT_TRUE(found);
  }
}

// The invisible characters are the ranges the manual page lists, each
// whole, and none of their neighbours.
TEST(WarningsTest, InvisibleCharactersAreTheListedRanges) {
  const char32_t ranges[][2] = {{0x200B, 0x200F},
                                {0x202A, 0x202E},
                                {0x2060, 0x2064},
                                {0x2066, 0x2069},
                                {0xFEFF, 0xFEFF}};
  for (const auto& [first, last] : ranges) {
    for (char32_t c = first; c <= last; ++c) {
      EXPECT_TRUE(isInvisible(c)) << static_cast<unsigned>(c);
    }
    // The neighbours include 0x2065, the one gap between the third and fourth ranges, which is
    // tested from both sides.
    EXPECT_FALSE(isInvisible(first - 1)) << static_cast<unsigned>(first);
    EXPECT_FALSE(isInvisible(last + 1)) << static_cast<unsigned>(last);
  }
  // The space and the no-break space show as blank room, yet are not counted as invisible.
  EXPECT_FALSE(isInvisible(' '));
  EXPECT_FALSE(isInvisible(0xA0));
}

}  // namespace
