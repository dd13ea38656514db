// Runs the built fdpreserve binary on small inputs and checks the report byte
// for byte, standard output, standard error and the exit status.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/command_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kYes = "f\xFCgg\xF5s\xE9g\xF5rz\xF5\r\n \r\n";
const std::string kNo = "nem f\xFCgg\xF5s\xE9g\xF5rz\xF5\r\n \r\n";

class CliTest : public CommandTest {
 protected:
  CliTest() : CommandTest(FDPRESERVE_BINARY) {}

  // Runs the tool on the files input and report of the folder, with the
  // link swap renamed onto the path at as the tool first opens that path.
  Outcome runSwapping(const fs::path& at) {
    return shell(
        "ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD=" +
        quote(FDPRESERVE_SWAP_SHIM) + " FDPRESERVE_SWAP_AT=" + quote(at) +
        " FDPRESERVE_SWAP_FROM=" + quote(dir / "swap") + " TOOL " +
        quote(dir / "input") + " " + quote(dir / "report") + " </dev/null");
  }

  // Writes input to a file, runs the tool on it and returns the report.
  Outcome runOn(const std::string& input, std::string& report) {
    spill(dir / "input", input);
    Outcome o = run(quote(dir / "input") + " " + quote(dir / "report"));
    report = slurp(dir / "report");
    return o;
  }
};

// Equal bytes, or where the two first differ, in a few bytes either side:
// a report may be megabytes long.
testing::AssertionResult sameBytes(const std::string& actual,
                                   const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() &&
         actual[at] == expected[at]) {
    ++at;
  }
  std::size_t from = at < 16 ? 0 : at - 16;
  return testing::AssertionFailure()
         << "the bytes differ at offset " << at << " of " << actual.size()
         << " (expected " << expected.size() << "): got "
         << testing::PrintToString(actual.substr(from, 40)) << ", expected "
         << testing::PrintToString(expected.substr(from, 40));
}

struct ReportCase {
  std::string name;
  std::string input;
  std::string report;
  bool preserves;
};

// A failing case shows its name and size rather than its bytes: an input
// may be megabytes long.
void PrintTo(const ReportCase& c, std::ostream* out) {
  *out << c.name << " (" << c.input.size() << " bytes of input, "
       << (c.preserves ? "preserving" : "not preserving") << ")";
}

std::string caseName(const testing::TestParamInfo<ReportCase>& info) {
  return info.param.name;
}

class ReportTest : public CliTest,
                   public testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, WritesTheReportAndVerdict) {
  const ReportCase& c = GetParam();
  std::string report;
  Outcome o = runOn(c.input, report);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(sameBytes(report, c.report));
  EXPECT_EQ(o.out, c.preserves ? "ejj" : "");
  EXPECT_EQ(o.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTest,
    testing::Values(
        ReportCase{"Walkthrough", "A,B\nB,C\n\nA->B\nB->C\n",
                   "A,B\r\nB,C\r\n\r\nA->B\r\nB->C\r\n" + kYes, true},
        ReportCase{"LostDependency", "A,B\nA,C\n\nA->B\nB->C\n",
                   "A,B\r\nA,C\r\n\r\nA->B\r\nB->C\r\n" + kNo, false},
        ReportCase{"EmptyFile", "", "\r\n" + kYes, true},
        ReportCase{"NoDependencySection", "A,B\nB,C",
                   "A,B\r\nB,C\r\n\r\n" + kYes, true},
        ReportCase{"EmptyLinesAndRepeats", "A,B\n\nA->B\n\n\nA->B\n",
                   "A,B\r\n\r\nA->B\r\nA->B\r\n" + kYes, true},
        ReportCase{"CrLfInput", "A,B\r\nA,C\r\n\r\nA->B\r\nB->C\r\n",
                   "A,B\r\nA,C\r\n\r\nA->B\r\nB->C\r\n" + kNo, false},
        ReportCase{"LastLineWithoutLf", "A,B\n\nA->C",
                   "A,B\r\n\r\nA->C\r\n" + kNo, false},
        // 0x1A in the middle of a line ends the input there.
        ReportCase{"CtrlZMidLine", "A,B\n\nA->B\x1A\nB->C\n",
                   "A,B\r\n\r\nA->B\r\n" + kYes, true},
        ReportCase{"CtrlZStartsALine",
                   "A,B\n\nA->B\n\x1A"
                   "B->C\n",
                   "A,B\r\n\r\nA->B\r\n" + kYes, true},
        ReportCase{"CtrlZInTheBlock", "A,B\x1A\n\nA->C\n", "A,B\r\n\r\n" + kYes,
                   true},
        // Only the CR right before the LF belongs to the line end.
        ReportCase{"StrayCarriageReturns", "A,B\r\r\n\nA->B\r\n",
                   "A,B\r\r\n\r\nA->B\r\n" + kNo, false},
        // A line without an arrow is all left side: trivially holds.
        ReportCase{"LineWithoutArrow", "A\n\nA,B\n", "A\r\n\r\nA,B\r\n" + kYes,
                   true},
        ReportCase{"BlanksArePartOfNames", "A,B\n\nA -> B\n",
                   "A,B\r\n\r\nA -> B\r\n" + kNo, false}),
    caseName);

// Inputs a user could really produce, large or odd, end with a verdict.
std::vector<ReportCase> largeCases() {
  std::vector<ReportCase> cases;
  const std::string longName(10 << 20, 'x');
  cases.push_back(
      {"TenMegabyteLine", longName, longName + "\r\n\r\n" + kYes, true});
  cases.push_back(
      {"MillionEmptyLines", std::string(1000000, '\n'), "\r\n" + kYes, true});
  std::string copies = "A,B\n\n";
  std::string echoed = "A,B\r\n\r\n";
  for (int i = 0; i < 200000; ++i) {
    copies += "A->B\n";
    echoed += "A->B\r\n";
  }
  cases.push_back({"RepeatedDependency", copies, echoed + kYes, true});
  // Every byte but LF, 0x1A and the comma stands inside some name.
  std::string names;
  for (int b = 0; b < 256; ++b) {
    if (b == '\n' || b == 0x1A || b == ',') continue;
    names += static_cast<char>(b);
    if (b % 16 == 15) names += ',';
  }
  cases.push_back({"EveryByteInNames", names + "\n\n" + names + "->" + names,
                   names + "\r\n\r\n" + names + "->" + names + "\r\n" + kYes,
                   true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LargeAndOdd, ReportTest,
                         testing::ValuesIn(largeCases()), caseName);

TEST_F(CliTest, TooFewArgumentsPrintUsageAndCreateNothing) {
  for (const std::string& args : {std::string(), quote(dir / "input")}) {
    spill(dir / "input", "A\n");
    Outcome o = run(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "usage: fdpreserve INPUT REPORT\n");
    EXPECT_EQ(o.out, "");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3);
}

TEST_F(CliTest, HelpGoesToStandardOutput) {
  for (const char* flag : {"--help", "-h"}) {
    Outcome o = run(flag);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("usage: fdpreserve INPUT REPORT\n", 0), 0u);
    EXPECT_NE(o.out.find("--version"), std::string::npos);
    for (std::size_t at = 0, end; at < o.out.size(); at = end + 1) {
      end = o.out.find('\n', at);
      ASSERT_NE(end, std::string::npos);
      EXPECT_LE(end - at, 80u) << o.out.substr(at, end - at);
    }
    EXPECT_EQ(o.err, "");
  }
}

// The help and the version are output like any other: a full disk is
// status 1 and one line.
TEST_F(CliTest, HelpAndVersionOnAFullDiskFail) {
  for (const char* flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    Outcome o = shell(std::string("(exec >/dev/full; TOOL ") + flag + ")");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "fdpreserve: cannot write standard output: No space left on "
              "device\n");
  }
}

// "--" ends the options: an input named like an option can be given.
TEST_F(CliTest, DoubleDashEndsTheOptions) {
  spill(dir / "-x", "A,B\n\nA->B\n");
  spill(dir / "--help", "A,B\n\nB->A\n");
  Outcome o = shell("cd " + quote(dir) + " && TOOL -- -x report");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "ejj");
  EXPECT_TRUE(sameBytes(slurp(dir / "report"), "A,B\r\n\r\nA->B\r\n" + kYes));
  o = shell("cd " + quote(dir) + " && TOOL -- --help report");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "ejj");
  EXPECT_EQ(slurp(dir / "report").rfind("A,B\r\n\r\nB->A\r\n", 0), 0u);
}

// A file size limit (ulimit -f) is a write that fails, like a full disk:
// one line and status 1, not a signal.
TEST_F(CliTest, FileSizeLimitIsAFailedWrite) {
  std::string input;
  for (int k = 0; k < 2000; ++k)
    input.append("A").append(std::to_string(k)).append(",B\n");
  spill(dir / "input", input);
  Outcome o = shell("ulimit -f 4; TOOL " + quote(dir / "input") + " " +
                    quote(dir / "report") + " </dev/null");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "fdpreserve: cannot write " + (dir / "report").string() +
                       ": File too large\n");
}

// Every bundled example gives the report stored beside it, and "ejj" exactly
// when that report ends with the positive verdict.
TEST_F(CliTest, ExamplesGiveTheirReports) {
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(FDPRESERVE_EXAMPLES)) {
    if (entry.path().extension() != ".txt") continue;
    ++examples;
    fs::path expected = entry.path();
    expected.replace_extension(".report");
    const std::string want = slurp(expected);
    Outcome o = run(quote(entry.path()) + " " + quote(dir / "report"));
    EXPECT_EQ(o.status, 0) << entry.path();
    EXPECT_TRUE(sameBytes(slurp(dir / "report"), want)) << entry.path();
    bool preserving = !want.ends_with(kNo);
    EXPECT_EQ(o.out, preserving ? "ejj" : "") << entry.path();
  }
  EXPECT_GT(examples, 0);
}

TEST_F(CliTest, VersionGoesToStandardOutput) {
  Outcome o = run("--version");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "fdpreserve " FDPRESERVE_VERSION "\n");
  EXPECT_EQ(o.err, "");
}

// Standard input and output as the files: the report and "ejj" arrive on
// standard output in the order of the run, also when it is redirected to a
// regular file, which the report and "ejj" would otherwise overwrite in
// turn.
TEST_F(CliTest, WorksInPipelines) {
  spill(dir / "input", "A,B\n\nA->B\n");
  const std::string report = "A,B\r\n\r\nA->B\r\nejj" + kYes;
  Outcome o = run("/dev/stdin /dev/stdout", (dir / "input").string());
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, report);
  EXPECT_EQ(o.err, "");

  std::string command =
      "cat " + quote(dir / "input") + " | " + quote(FDPRESERVE_BINARY) +
      " /dev/stdin /dev/stdout | cat >" + quote(dir / "piped");
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(slurp(dir / "piped"), report);

  // The report path names the file that standard output is redirected to.
  o = run(quote(dir / "input") + " " + quote(dir / "stdout"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, report);
}

TEST_F(CliTest, StandardInputThatIsTheReportFileIsRefused) {
  const std::string input = "A,B\n\nA->B\n";
  spill(dir / "input", input);
  Outcome o =
      run("/dev/stdin " + quote(dir / "input"), (dir / "input").string());
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(slurp(dir / "input"), input);
}

TEST_F(CliTest, UnreadableInputLeavesTheReportAlone) {
  spill(dir / "report", "old report");
  fs::create_directory(dir / "folder");
  struct {
    fs::path input;
    std::string reason;
  } cases[] = {{dir / "missing", "No such file or directory"},
               {dir / "folder", "Is a directory"}};
  for (const auto& c : cases) {
    Outcome o = run(quote(c.input) + " " + quote(dir / "report"));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "fdpreserve: cannot read " + c.input.string() + ": " +
                         c.reason + "\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(slurp(dir / "report"), "old report");
  }
  Outcome o = run(quote(dir / "missing") + " " + quote(dir / "new"));
  EXPECT_EQ(o.status, 1);
  EXPECT_FALSE(fs::exists(dir / "new"));
}

TEST_F(CliTest, ReadFailurePartWayGivesNoVerdict) {
  // Reading /proc/self/mem from its start fails with an I/O error.
  Outcome o = run("/proc/self/mem " + quote(dir / "report"));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("fdpreserve: cannot read /proc/self/mem: ", 0), 0u)
      << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(slurp(dir / "report").find("f\xFCgg"), std::string::npos);
}

TEST_F(CliTest, UncreatableReportIsReported) {
  spill(dir / "input", "A,B\n\nA->B\n");
  fs::path report = dir / "no" / "such" / "report";
  Outcome o = run(quote(dir / "input") + " " + quote(report));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "fdpreserve: cannot write " + report.string() +
                       ": No such file or directory\n");
  EXPECT_EQ(o.out, "");
}

TEST_F(CliTest, InputThatIsAlsoTheReportIsKept) {
  const std::string input = "A,B\n\nA->B\n";
  spill(dir / "input", input);
  fs::create_symlink(dir / "input", dir / "link");
  fs::create_hard_link(dir / "input", dir / "hard");
  for (const fs::path& report :
       {dir / "input", dir / "." / "input", dir / "link", dir / "hard"}) {
    Outcome o = run(quote(dir / "input") + " " + quote(report));
    EXPECT_EQ(o.status, 1) << report;
    EXPECT_NE(o.err.find("fdpreserve: cannot write " + report.string()),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(slurp(dir / "input"), input);
  }
}

TEST_F(CliTest, FullDiskIsAFailure) {
  spill(dir / "input", "A,B\n\nA->B\n");
  Outcome o = run(quote(dir / "input") + " /dev/full");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "fdpreserve: cannot write /dev/full: No space left on "
            "device\n");
  EXPECT_EQ(o.out, "");
}

// With standard input, output or error closed at the start, the files the
// tool opens must not take their descriptors: "ejj" would land in the
// report, or be written to the input.
TEST_F(CliTest, ClosedStandardDescriptorsLeaveTheReportWhole) {
  spill(dir / "input", "A,B\n\nA->B\n");
  const std::string want = "A,B\r\n\r\nA->B\r\n" + kYes;
  // A launcher such as valgrind writes to standard error itself, so it runs
  // the cases with standard error open only.
  for (const std::string closing :
       {"0<&- 1>&-", "1>&-", "0<&-", "2>&-", "0<&- 1>&- 2>&-"}) {
    if (isLaunched() && closing.find("2>&-") != std::string::npos) continue;
    fs::remove(dir / "report");
    Outcome o = shell("(exec " + closing + "; TOOL " + quote(dir / "input") +
                      " " + quote(dir / "report") + ")");
    EXPECT_EQ(o.status, 0) << closing;
    EXPECT_TRUE(sameBytes(slurp(dir / "report"), want)) << closing;
    const bool outClosed = closing.find("1>&-") != std::string::npos;
    EXPECT_EQ(o.out, outClosed ? "" : "ejj") << closing;
  }
}

// A reader that has gone: the report is still finished, with its verdict,
// and one line says that standard output could not be written.
TEST_F(CliTest, ClosedPipeOnStandardOutputStillFinishesTheReport) {
  spill(dir / "input", "A,B\n\nA->B\n");
  Outcome o = shell("TOOL " + quote(dir / "input") + " " +
                        quote(dir / "report") + " </dev/null",
                    true);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "fdpreserve: cannot write standard output: Broken pipe\n");
  EXPECT_TRUE(sameBytes(slurp(dir / "report"), "A,B\r\n\r\nA->B\r\n" + kYes));
}

// The tool's check and its open of the report are one: a link swapped onto
// the report path in between, as the first open of that path starts, is
// caught on the opened file, and the input is kept.
TEST_F(CliTest, ReportSwappedForTheInputAfterTheCheckIsRefused) {
  if (isLaunched()) {
    GTEST_SKIP() << "the preloaded library is not passed through a launcher";
  }
  const std::string input = "A,B\n\nA->B\n";
  spill(dir / "input", input);
  spill(dir / "decoy", "decoy");
  fs::create_symlink(dir / "decoy", dir / "report");
  fs::create_symlink(dir / "input", dir / "swap");
  Outcome o = runSwapping(dir / "report");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "fdpreserve: cannot write " + (dir / "report").string() +
                       ": it is the input file, which the report would "
                       "overwrite\n");
  EXPECT_EQ(slurp(dir / "input"), input);
  EXPECT_EQ(slurp(dir / "decoy"), "decoy");
}

// The same for the input turning into a folder: it is found on the opened
// file, before the report is emptied.
TEST_F(CliTest, InputSwappedForAFolderAfterTheCheckLeavesTheReport) {
  if (isLaunched()) {
    GTEST_SKIP() << "the preloaded library is not passed through a launcher";
  }
  spill(dir / "real", "A,B\n\nA->B\n");
  spill(dir / "report", "old report");
  fs::create_directory(dir / "folder");
  fs::create_symlink(dir / "real", dir / "input");
  fs::create_symlink(dir / "folder", dir / "swap");
  Outcome o = runSwapping(dir / "input");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "fdpreserve: cannot read " + (dir / "input").string() +
                       ": Is a directory\n");
  EXPECT_EQ(slurp(dir / "report"), "old report");
}

// Running out of memory ends the run with one line and status 1, not with
// an abort.
TEST_F(CliTest, OutOfMemoryIsOneLineAndStatusOne) {
  if (const char* why = whyNoMemoryCap()) GTEST_SKIP() << why;
  Outcome o = runOutOfMemory(" " + quote(dir / "report"));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "fdpreserve: out of memory\n");
}

}  // namespace
