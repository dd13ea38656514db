// Runs the built fdpreserve-explain binary: the examples' explanations byte
// for byte, standard input, the JSON document, and every way to fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/command_runner.h"

namespace {

namespace fs = std::filesystem;

// Whether text is one JSON value and nothing more: a plain recursive
// reading of the grammar, which also asks for valid UTF-8 in strings.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s(text) {}
  bool document() {
    if (!value()) return false;
    blank();
    return at == s.size();
  }

 private:
  void blank() {
    while (at < s.size() &&
           std::string(" \t\r\n").find(s[at]) != std::string::npos) {
      ++at;
    }
  }
  bool literal(const std::string& word) {
    if (s.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
  }
  bool value() {
    blank();
    if (at == s.size()) return false;
    switch (s[at]) {
      case '{':
        return sequence('}', true);
      case '[':
        return sequence(']', false);
      case '"':
        return string();
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }
  bool sequence(char close, bool object) {
    ++at;
    blank();
    if (at < s.size() && s[at] == close) return ++at, true;
    for (;;) {
      if (object) {
        blank();
        if (at == s.size() || s[at] != '"' || !string()) return false;
        blank();
        if (!literal(":")) return false;
      }
      if (!value()) return false;
      blank();
      if (literal(",")) continue;
      return literal(std::string(1, close));
    }
  }
  bool string() {
    ++at;
    while (at < s.size()) {
      const unsigned char c = s[at];
      if (c == '"') return ++at, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++at == s.size()) return false;
        if (s[at] == 'u') {
          for (int k = 1; k <= 4; ++k) {
            if (at + k >= s.size() || !isxdigit(s[at + k])) return false;
          }
          at += 4;
        } else if (std::string("\"\\/bfnrt").find(s[at]) == std::string::npos) {
          return false;
        }
        ++at;
      } else if (c < 0x80) {
        ++at;
      } else {
        int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4) return false;
        for (int k = 1; k < length; ++k) {
          if (at + k >= s.size() || (s[at + k] & 0xC0) != 0x80) return false;
        }
        at += length;
      }
    }
    return false;
  }
  bool number() {
    const std::size_t begin = at;
    literal("-");
    while (at < s.size() && (isdigit(s[at]) || s[at] == '.' || s[at] == 'e' ||
                             s[at] == 'E' || s[at] == '+' || s[at] == '-')) {
      ++at;
    }
    return at > begin && isdigit(s[at - 1]);
  }

  const std::string& s;
  std::size_t at = 0;
};

class ExplainCliTest : public CommandTest {
 protected:
  ExplainCliTest() : CommandTest(EXPLAIN_BINARY) {}
};

const char* const kExamples[] = {
    "assignments", "assignments.repaired", "library",   "lost-dependency",
    "orders",      "orders.repaired",      "timetable", "walkthrough"};

// The exit status agrees with the verdict of fdpreserve's report.
TEST_F(ExplainCliTest, ExamplesGiveTheirExplanations) {
  const fs::path examples = FDPRESERVE_EXAMPLES;
  for (const char* name : kExamples) {
    SCOPED_TRACE(name);
    const fs::path input = examples / (std::string(name) + ".txt");
    const std::string report =
        slurp(examples / (std::string(name) + ".report"));
    const bool preserving = report.find("\r\nnem ") == std::string::npos;
    Outcome o = run(quote(input));
    EXPECT_EQ(o.status, preserving ? 0 : 1);
    EXPECT_EQ(o.out, slurp(examples / (std::string(name) + ".explain")));
    EXPECT_EQ(o.err, "");
    // Every line fits a terminal of 80 columns, in characters.
    for (std::size_t at = 0, end; at < o.out.size(); at = end + 1) {
      end = o.out.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      const std::string line = o.out.substr(at, end - at);
      EXPECT_LE(std::count_if(line.begin(), line.end(),
                              [](char c) { return (c & 0xC0) != 0x80; }),
                80)
          << line;
    }

    Outcome piped = run("-", input);
    EXPECT_EQ(piped.status, o.status);
    EXPECT_EQ(piped.out, o.out);

    Outcome json = run("--json " + quote(input));
    EXPECT_EQ(json.status, o.status);
    EXPECT_TRUE(JsonReader(json.out).document()) << json.out;
    EXPECT_NE(json.out.find("\"format\": 5,"), std::string::npos);
    EXPECT_NE(json.out.find(preserving ? "\"verdict\": \"preserving\""
                                       : "\"verdict\": \"not preserving\""),
              std::string::npos);

    // The rows, which follow from reached, only when asked for.
    EXPECT_EQ(json.out.find("\"counterexample\""), std::string::npos);
    Outcome rows = run("--json --rows " + quote(input));
    EXPECT_EQ(rows.status, o.status);
    EXPECT_TRUE(JsonReader(rows.out).document());
    EXPECT_EQ(
        rows.out.find("\"counterexample\": {\"rows\": [") != std::string::npos,
        !preserving);

    Outcome every = run("--all --json " + quote(input));
    EXPECT_EQ(every.status, o.status);
    EXPECT_TRUE(JsonReader(every.out).document());
  }
}

TEST_F(ExplainCliTest, JsonTellsTheFirstLostLine) {
  Outcome o =
      run("--json " + quote(fs::path(FDPRESERVE_EXAMPLES) / "orders.txt"));
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find("\"first_lost_line\": 11,\n"), std::string::npos);
  EXPECT_NE(o.out.find("\"counts\": {\"dependencies\": 6, \"hold\": 5, "
                       "\"lost\": 1}"),
            std::string::npos);
}

// Names that are no UTF-8, hold control bytes or blanks still give valid
// JSON, and every dependency after the first lost one is explained.
TEST_F(ExplainCliTest, OddNamesGiveValidJson) {
  std::ofstream(dir / "input", std::ios::binary)
      << "A,\xFC\x01, x,,\n\n\xFC\x01->A\n->q\"\\\nA->\x7F\n, x->A\n";
  Outcome o = run("--json " + quote(dir / "input"));
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(JsonReader(o.out).document()) << o.out;
  EXPECT_NE(o.out.find("\"counts\": {\"dependencies\": 4, \"hold\": 2, "
                       "\"lost\": 2}"),
            std::string::npos);
  Outcome text = run(quote(dir / "input"));
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("R1 (line 1): A, \"\xC3\xBC\\x01\", \" x\", \"\"\n"),
            std::string::npos)
      << text.out;
}

// Every step: also the one inside a component, and every step that led to
// the Z of a lost dependency.
TEST_F(ExplainCliTest, AllShowsEveryStep) {
  const fs::path examples = FDPRESERVE_EXAMPLES;
  Outcome o = run("--all " + quote(examples / "timetable.txt"));
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("  line 6: Course -> Teacher\n    holds inside R1\n"
                       "      R1: from {Course} gains {Teacher}\n"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("  line 10: Group, Slot -> Teacher\n"
                       "    holds through 2 components\n"
                       "      R2: from {Group, Slot} gains {Course}\n"),
            std::string::npos);

  std::ofstream(dir / "input", std::ios::binary)
      << "A,B\nB,C\nC,D,E\n\nA->B\nB->C\nA->E\n";
  Outcome lost = run("--all " + quote(dir / "input"));
  EXPECT_EQ(lost.status, 1);
  EXPECT_NE(lost.out.find("Z = {A, B, C} from the left side, in these steps:\n"
                          "        R1: from {A} gains {B}\n"
                          "        R2: from {B} gains {C}\n"
                          "      missing from Z: {E}\n"),
            std::string::npos)
      << lost.out;
}

TEST_F(ExplainCliTest, MissingInputIsOneLineAndStatusTwo) {
  const std::string path = (dir / "absent.txt").string();
  Outcome o = run(quote(path));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "fdpreserve-explain: cannot read " + path +
                       ": No such file or directory\n");

  Outcome folder = run(quote(dir));
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err, "fdpreserve-explain: cannot read " + dir.string() +
                            ": Is a directory\n");
}

// The input is checked on the opened file, and standard input is read as
// any other input: a folder either way is one line.
TEST_F(ExplainCliTest, FolderOnStandardInputIsOneLine) {
  Outcome o = run("-", dir.string());
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "fdpreserve-explain: cannot read -: Is a directory\n");
}

// A read that fails part way leaves no explanation of what came before it.
TEST_F(ExplainCliTest, ReadFailureGivesNoExplanation) {
  // Reading /proc/self/mem from its start fails with an I/O error.
  Outcome o = run("/proc/self/mem");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "fdpreserve-explain: cannot read /proc/self/mem: "
            "Input/output error\n");
}

// With standard input, output or error closed at the start, the input file
// must not take their descriptors: the explanation would be written into
// the input, or fail.
TEST_F(ExplainCliTest, ClosedStandardDescriptorsAreNoFiles) {
  const fs::path input = fs::path(FDPRESERVE_EXAMPLES) / "orders.txt";
  const std::string want =
      slurp(fs::path(FDPRESERVE_EXAMPLES) / "orders.explain");
  // A launcher such as valgrind writes to standard error itself, so it runs
  // the cases with standard error open only.
  for (const std::string closing :
       {"0<&- 1>&-", "1>&-", "0<&-", "2>&-", "0<&- 1>&- 2>&-"}) {
    if (isLaunched() && closing.find("2>&-") != std::string::npos) continue;
    SCOPED_TRACE(closing);
    Outcome o = shell("(exec " + closing + "; TOOL " + quote(input) + ")");
    EXPECT_EQ(o.status, 1);
    const bool outClosed = closing.find("1>&-") != std::string::npos;
    EXPECT_EQ(o.out, outClosed ? "" : want);
    EXPECT_EQ(o.err, "");
  }
  // A closed standard input reads as an empty one.
  Outcome o = shell("(exec 0<&-; TOOL -)");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
}

// A reader that has gone ends the run with one line, not with SIGPIPE.
TEST_F(ExplainCliTest, ClosedPipeOnStandardOutputIsOneLine) {
  const fs::path input = fs::path(FDPRESERVE_EXAMPLES) / "orders.txt";
  for (const char* format : {"", "--json "}) {
    SCOPED_TRACE(format);
    Outcome o = shell(
        "TOOL " + std::string(format) + quote(input) + " </dev/null", true);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err,
              "fdpreserve-explain: cannot write standard output: Broken "
              "pipe\n");
  }
}

// Running out of memory ends the run with one line and status 2, not with
// an abort.
TEST_F(ExplainCliTest, OutOfMemoryIsOneLineAndStatusTwo) {
  if (const char* why = whyNoMemoryCap()) GTEST_SKIP() << why;
  Outcome o = runOutOfMemory("");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "fdpreserve-explain: out of memory\n");
}

TEST_F(ExplainCliTest, BadUsageIsStatusTwo) {
  for (const char* args : {"", "--json", "--bogus x", "a b", "--budget",
                           "--budget 0 x", "--budget -1 x", "--budget 1e3 x",
                           "--budget 99999999999999999999 x", "--rows x"}) {
    SCOPED_TRACE(args);
    Outcome o = run(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1);
    EXPECT_NE(
        o.err.find(
            "fdpreserve-explain [--json] [--rows] [--all] [--budget N] INPUT"),
        std::string::npos);
  }
}

TEST_F(ExplainCliTest, HelpAndVersionGoToStandardOutput) {
  Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(
      help.out.rfind("usage: fdpreserve-explain [--json] [--rows] [--all] "
                     "[--budget N] INPUT | --repair INPUT | --propose "
                     "3nf|bcnf [--budget N] INPUT | --sql [--budget N] INPUT\n",
                     0),
      0u);
  EXPECT_EQ(help.err, "");
  Outcome version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "fdpreserve-explain " FDPRESERVE_VERSION "\n");
}

// Each kind of warning on what was read, at most one of a kind a line, on
// standard error, in the JSON document and with --repair alike.
TEST_F(ExplainCliTest, WarnsOfWhatTheInputLikelyDidNotMean) {
  const std::string p = "fdpreserve-explain: ";
  struct Case {
    const char* what;
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {"byte-order mark", "\xEF\xBB\xBFOrder,Customer\n\nOrder->Customer\n",
       p +
           "line 1: the input begins with a UTF-8 byte-order mark (the bytes "
           "EF BB BF), which is read as part of the first name, "
           "'\\ufeffOrder'; save the file without it\n" +
           p +
           "line 3: 'Order' is used by a dependency, but no component "
           "holds it\n"},
      {"blanks after commas", "Order, Customer\n\nOrder->Customer\n",
       p +
           "line 1: ' Customer' begins with a blank; names are not trimmed, "
           "so 'Customer' and ' Customer' are different attributes\n" +
           p +
           "line 3: 'Customer' is held by no component, but ' Customer' "
           "of line 1 is; they differ only by blanks or case, and are "
           "different attributes\n"},
      {"a tab and a trailing blank, once a line", "A\t,B \nC\n\nA\t->B \n",
       p +
           "line 1: 'A\\t' ends with a tab; names are not trimmed, so 'A' "
           "and 'A\\t' are different attributes\n" +
           p +
           "line 4: 'A\\t' ends with a tab; names are not trimmed, so "
           "'A' and 'A\\t' are different attributes\n"},
      {"case", "Order,Customer\n\norder->Customer\n",
       p + "line 3: 'order' is held by no component, but 'Order' of line 1 "
           "is; they differ only by blanks or case, and are different "
           "attributes\n"},
      {"held by none, run together", "A,B,C\n\nAB->C\n",
       p + "line 3: 'AB' is used by a dependency, but no component holds "
           "it\n"},
      {"an arrow on the right", "A,B,C\n\nA->B->C\n",
       p +
           "line 3: 'B->C' is used by a dependency, but no component holds "
           "it\n" +
           p +
           "line 3: the right side holds the name 'B->C': a line holds "
           "one dependency, so a second -> is part of a name\n"},
      {"ISO-8859-2 next to UTF-8", "N\xc3\xa9v,Kor\nN\xe9v,Kor\n\n",
       p + "line 2: 'N\\xe9v' is not UTF-8; read as ISO-8859-2 it shows as "
           "'N\xc3\xa9v', like the UTF-8 name 'N\xc3\xa9v', a different "
           "attribute\n"},
      {"zero-width and bidirectional controls",
       "A,A\xe2\x80\x8b\nB\xe2\x80\xae"
       "C\n\n",
       p +
           "line 1: 'A\\u200b' holds U+200B, a zero-width character, which "
           "does not show; it makes a name of its own\n" +
           p +
           "line 2: 'B\\u202eC' holds U+202E, a bidirectional control, "
           "which reorders the text around it; it makes a name of its "
           "own\n"},
      {"none", "A,B\nB,C\n\nA->B\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spill(dir / "input", c.input);
    Outcome text = run(quote(dir / "input"));
    EXPECT_EQ(text.err, c.err);
    EXPECT_LE(text.status, 1);
    Outcome repaired = run("--repair " + quote(dir / "input"));
    EXPECT_EQ(repaired.err, c.err);
    EXPECT_EQ(repaired.status, 0);
    // The JSON holds the same texts, each with its line.
    Outcome json = run("--json " + quote(dir / "input"));
    EXPECT_EQ(json.err, c.err);
    ASSERT_TRUE(JsonReader(json.out).document()) << json.out;
    const std::size_t at = json.out.find("\n\"warnings\": [");
    ASSERT_NE(at, std::string::npos);
    const std::string members = json.out.substr(
        at, json.out.find("\n\"more_warnings\": 0,\n", at) - at);
    for (std::size_t from = 0, end; from < c.err.size(); from = end + 1) {
      end = c.err.find('\n', from);
      const std::string line =
          c.err.substr(from + p.size(), end - from - p.size());
      const std::size_t colon = line.find(": ");
      std::string want =
          "{\"line\": " + line.substr(5, colon - 5) + ", \"text\": \"";
      for (char ch : line.substr(colon + 2)) {
        if (ch == '\\' || ch == '"') want += '\\';
        want += ch;
      }
      EXPECT_NE(members.find(want + "\"}"), std::string::npos) << want << "\n"
                                                               << members;
    }
  }
}

// At most ten warnings are told, and the rest counted, however many lines
// there are; the output stays that of the input.
TEST_F(ExplainCliTest, CountsTheWarningsPastTheFirstTen) {
  std::string input;
  for (int k = 0; k < 50000; ++k) {
    input.append("A").append(std::to_string(k)).append(", B\n");
  }
  spill(dir / "input", input);
  Outcome o = run(quote(dir / "input"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 11) << o.err;
  EXPECT_NE(o.err.find("fdpreserve-explain: line 10: ' B' begins with a "
                       "blank;"),
            std::string::npos);
  EXPECT_TRUE(
      o.err.ends_with("\nfdpreserve-explain: 49990 more warnings not shown\n"))
      << o.err;
  Outcome json = run("--json " + quote(dir / "input"));
  EXPECT_NE(json.out.find("\n\"more_warnings\": 49990,\n"), std::string::npos);
}

// The help and the version are output like any other: a full disk is
// trouble, told in one line.
TEST_F(ExplainCliTest, HelpAndVersionOnAFullDiskFail) {
  for (const char* flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    Outcome o = shell(std::string("(exec >/dev/full; TOOL ") + flag + ")");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err,
              "fdpreserve-explain: cannot write standard output: No space "
              "left on device\n");
  }
}

// "--" ends the options: an input named like an option can be given, and
// the options before it still count.
TEST_F(ExplainCliTest, DoubleDashEndsTheOptions) {
  spill(dir / "-x", "A,B\n\nA->B\n");
  Outcome o = shell("cd " + quote(dir) + " && TOOL --json -- -x");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.rfind("{\n\"format\": 5,", 0), 0u) << o.out;
  o = shell("cd " + quote(dir) + " && TOOL -x");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("unknown option -x"), std::string::npos);
  o = shell("cd " + quote(dir) + " && TOOL -- -x -- ");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("more than one input"), std::string::npos);
}

// A file size limit (ulimit -f) is a write that fails, like a full disk:
// one line and status 2, not a signal; so is a full disk.
TEST_F(ExplainCliTest, FileSizeLimitIsAFailedWrite) {
  const fs::path input = fs::path(FDPRESERVE_EXAMPLES) / "orders.txt";
  Outcome o = shell("(ulimit -f 1; exec >" + quote(dir / "out") + "; TOOL " +
                    quote(input) + ") </dev/null");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err,
            "fdpreserve-explain: cannot write standard output: File too "
            "large\n");
  o = shell("(exec >/dev/full; TOOL " + quote(input) + ") </dev/null");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err,
            "fdpreserve-explain: cannot write standard output: No space "
            "left on device\n");
}

TEST_F(ExplainCliTest, EmptyInputIsPreserving) {
  Outcome o = run("-", "/dev/null");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "Summary: 0 of 0 dependencies hold, none is lost: preserving.\n\n"
            "Components: none\n\nDependencies: none\n"
            "\njoin: lossy: there is no component, so no row of the chase "
            "becomes whole.\n\nrepair: none possible: there is no component "
            "and no lost dependency.\n"
            "\ndesign: the keys, a minimal cover of the dependencies, and the "
            "normal form of\neach component under the dependencies that hold "
            "in it.\n  key of all the attributes: {}\n  minimal cover: "
            "none\n"
            "\nproposals: none: the input names no attribute.\n");
}

// The repair of each lost example is the repaired file beside it, byte for
// byte; that file preserves every dependency and joins losslessly, so its
// own repair adds nothing.
TEST_F(ExplainCliTest, RepairWritesTheRepairedExamples) {
  const fs::path examples = FDPRESERVE_EXAMPLES;
  for (const char* name : {"assignments", "orders"}) {
    SCOPED_TRACE(name);
    const fs::path input = examples / (std::string(name) + ".txt");
    const fs::path repaired = examples / (std::string(name) + ".repaired.txt");
    // Written is status 0, whatever the verdict of the input given.
    Outcome o = run("--repair " + quote(input));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, slurp(repaired));
    EXPECT_EQ(o.err, "");
    Outcome again = run("--repair " + quote(repaired));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, o.out);
    Outcome text = run(quote(repaired));
    EXPECT_NE(text.out.find("\njoin: lossless: "), std::string::npos);
    EXPECT_NE(text.out.find("\nrepair: none needed: "), std::string::npos);
  }
  // Standard input too, with CR LF line ends kept.
  std::ofstream(dir / "input", std::ios::binary)
      << "A,B\r\nA,C\r\n\r\nB->C\r\n";
  Outcome piped = run("--repair -", dir / "input");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "A,B\r\nA,C\r\nB,C\r\n\r\nB->C\r\n");
}

TEST_F(ExplainCliTest, RepairTakesNoOtherOption) {
  const fs::path input = fs::path(FDPRESERVE_EXAMPLES) / "orders.txt";
  for (const char* options : {"--repair --json ", "--all --repair "}) {
    Outcome o = run(options + quote(input));
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

// The SQL script is written whatever the verdict, with status 0, and names
// its input; other options, or an input that cannot be read, are trouble.
TEST_F(ExplainCliTest, SqlScript) {
  const fs::path input = fs::path(FDPRESERVE_EXAMPLES) / "orders.txt";
  Outcome o = run("--sql " + quote(input));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  // The comment wraps at 80 columns, a long path of the checkout too.
  std::string joined;
  for (std::size_t at = 0; at < o.out.size(); ++at) {
    if (o.out.compare(at, 4, "\n-- ") == 0) {
      joined += ' ';
      at += 3;
    } else {
      joined += o.out[at];
    }
  }
  EXPECT_NE(
      joined.find("-- The tables of the decomposition in " + input.string()),
      std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("CREATE VIEW fd_violations_line_11 AS\n"),
            std::string::npos);
  Outcome piped = run("--sql --budget 1000 -", input);
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.out.find("decomposition in standard input"),
            std::string::npos);
  for (const char* options :
       {"--sql --json ", "--all --sql ", "--sql --repair "}) {
    Outcome refused = run(options + quote(input));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1)
        << refused.err;
  }
  Outcome missing = run("--sql " + quote(dir / "missing"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("missing"), std::string::npos);
}

// Each proposal is an input file that the tools run on: the dependency
// lines as they stood, and the verdict the explanation gave it; written
// with status 0 whatever that verdict.
TEST_F(ExplainCliTest, ProposeWritesInputFilesOfTheProposals) {
  const fs::path examples = FDPRESERVE_EXAMPLES;
  const std::string orders = slurp(examples / "orders.txt");
  const std::string dependencies = orders.substr(orders.find("\n\n") + 2);
  struct Kind {
    const char* name;
    int explained;  // the status of the explanation of the file written
  };
  for (const Kind kind : {Kind{"3nf", 0}, Kind{"bcnf", 1}}) {
    SCOPED_TRACE(kind.name);
    Outcome o = run(std::string("--propose ") + kind.name + " " +
                    quote(examples / "orders.txt"));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    ASSERT_GE(o.out.size(), dependencies.size());
    EXPECT_EQ(o.out.substr(o.out.size() - dependencies.size()), dependencies);
    std::ofstream(dir / "proposal", std::ios::binary) << o.out;
    EXPECT_EQ(run(quote(dir / "proposal")).status, kind.explained);
    // Proposing again from the proposal gives it back.
    EXPECT_EQ(run(std::string("--propose ") + kind.name + " " +
                  quote(dir / "proposal"))
                  .out,
              o.out);
  }
  // Standard input too, with CR LF line ends kept.
  std::ofstream(dir / "input", std::ios::binary)
      << "Street,City,Zip\r\n\r\nStreet,City->Zip\r\nZip->City\r\n";
  Outcome piped = run("--propose bcnf -", dir / "input");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out,
            "City,Zip\r\nStreet,Zip\r\n\r\nStreet,City->Zip\r\n"
            "Zip->City\r\n");
}

// Past the budget of the search and that of the split without search, no
// BCNF decomposition is proposed: --propose bcnf writes nothing and ends in
// one line, and the explanation says so in place of the row.
TEST_F(ExplainCliTest, NoBcnfDecompositionPastBothBudgets) {
  const std::string input = quote(fs::path(FDPRESERVE_EXAMPLES) / "orders.txt");
  Outcome refused = run("--propose bcnf --budget 1 " + input);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1)
      << refused.err;
  EXPECT_EQ(run("--propose 3nf --budget 1 " + input).status, 0);
  Outcome text = run("--budget 1 " + input);
  EXPECT_NE(text.out.find("\n  BCNF             not made within the budget\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n  BCNF: not made:"), std::string::npos);
  Outcome json = run("--json --budget 1 " + input);
  EXPECT_TRUE(JsonReader(json.out).document()) << json.out;
  EXPECT_NE(json.out.find("\"bcnf\": {\"made\": false, "
                          "\"search_complete\": false}"),
            std::string::npos);
}

TEST_F(ExplainCliTest, ProposeTakesOneKindAndNoOtherOutput) {
  const std::string input = quote(fs::path(FDPRESERVE_EXAMPLES) / "orders.txt");
  for (const char* options :
       {"--propose ", "--propose 4nf ", "--propose 3nf --json ",
        "--all --propose bcnf ", "--repair --propose 3nf "}) {
    SCOPED_TRACE(options);
    Outcome o = run(options + input);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
}

// The JSON tells the join and the repair: the witness of a lossless join,
// the final tableau of a lossy one, and the components to add.
TEST_F(ExplainCliTest, JsonTellsTheJoinAndTheRepair) {
  const fs::path examples = FDPRESERVE_EXAMPLES;
  Outcome orders = run("--json " + quote(examples / "orders.txt"));
  EXPECT_TRUE(JsonReader(orders.out).document()) << orders.out;
  EXPECT_NE(orders.out.find("\"lossless\": true,\n\"witness_component\": 2,\n"
                            "\"repair\": {\"added\": [{\"attributes\": "
                            "[\"Street\", \"City\", \"Zip\"], \"mends\": "
                            "[11], \"keys\": [[\"Street\", \"City\"], "
                            "[\"Street\", \"Zip\"]], "),
            std::string::npos)
      << orders.out;
  Outcome lossy = run("--json " + quote(examples / "assignments.txt"));
  EXPECT_TRUE(JsonReader(lossy.out).document()) << lossy.out;
  EXPECT_NE(
      lossy.out.find("\"lossless\": false,\n\"join_counterexample\": "
                     "{\"same_in_every_row\": [], \"rows\": [[[0, 0], [1, 0]], "
                     "[[1, 0], [2, 0]], "
                     "[[3, 0], [4, 0]]], \"joined\": [0, 0, 0, 0, 0]},\n"),
      std::string::npos)
      << lossy.out;
  EXPECT_NE(lossy.out.find("\"key\": [\"Employee\", \"Project\"]}"),
            std::string::npos);
}

// A budget too small for the chase leaves the join undecided, in words and
// in JSON, and says what the repair could not try; the repair it adds is
// still one that works. The examples' explanations, which the default
// budget gives, are checked elsewhere.
TEST_F(ExplainCliTest, ABudgetTooSmallSaysWhatWasNotDecided) {
  const fs::path examples = FDPRESERVE_EXAMPLES;
  const std::string input = quote(examples / "assignments.txt");
  auto with = [&](std::string options) { return run(options += input); };
  Outcome text = with("--budget 1 ");
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("\njoin: not decided: the chase reached its budget "
                          "of 1 steps; --budget raises it.\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("lossy"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  Not decided: whether fewer or smaller components "
                          "would do"),
            std::string::npos)
      << text.out;
  Outcome json = with("--json --budget 1 ");
  EXPECT_EQ(json.status, 1);
  EXPECT_TRUE(JsonReader(json.out).document()) << json.out;
  EXPECT_NE(json.out.find("\"lossless\": null,\n\"join_not_decided\": "
                          "{\"budget\": 1, \"units\": \"chase steps\", "),
            std::string::npos)
      << json.out;
  EXPECT_EQ(json.out.find("join_counterexample"), std::string::npos);
  EXPECT_NE(json.out.find("\"minimal_not_decided\": {\"budget\": 1, "
                          "\"units\": \"closures\", "),
            std::string::npos)
      << json.out;
  // A budget large enough decides it as the default does.
  Outcome enough = with("--json --budget 1000 ");
  EXPECT_NE(enough.out.find("\"lossless\": false,\n"), std::string::npos);
  EXPECT_EQ(enough.out.find("not_decided"), std::string::npos);
}

}  // namespace
