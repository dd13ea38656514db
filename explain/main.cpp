// fdpreserve-explain: tells, for every dependency, whether a decomposition
// preserves it, how it is derived across the components, or two rows that
// show it lost.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "explain/explain.h"
#include "explain/proposal_output.h"
#include "io/descriptors.h"
#include "io/fd_buffer.h"

namespace {

// Holds one line with no line break of its own, because the messages below embed it in
// parentheses; the cases that print it by itself add the break.
const char kUsage[] =
    "usage: fdpreserve-explain [--json] [--rows] [--all] [--budget N] INPUT | "
    "--repair INPUT | --propose 3nf|bcnf [--budget N] INPUT | --sql [--budget "
    "N] INPUT";

#ifndef FDPRESERVE_VERSION
// Has to be a string literal: --version joins it to the literals on either side at compile time.
#define FDPRESERVE_VERSION "unknown"
#endif

// Returns 2, the exit status for trouble, so that a caller can report and leave in one return
// statement. The line break is added here, so message carries none.
int trouble(const std::string& message) {
  std::cerr << "fdpreserve-explain: " << message << '\n';
  return 2;
}

// A positive decimal number of at most 19 digits, so that it fits.
bool parseBudget(const std::string& text, std::uint64_t& units) {
  // Nineteen nines are still below 2^64, about 1.8 * 10^19, so the loop cannot wrap around; twenty
  // digits could. Leading zeros count towards the 19.
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // For "42", value goes from 0 to 4 and then to 4 * 10 + 2 = 42.
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Refuses "0" and "000" alike. units is assigned only after every check, so a refused text
  // leaves the caller's value as it was.
  if (value == 0) return false;
  units = value;
  return true;
}

// Serves both an input that cannot be opened and one that fails while being read, so the two are
// worded alike.
int cannotRead(const std::string& path, int error) {
  return trouble("cannot read " + path + ": " + errorText(error));
}

// Writes text to standard output; when it cannot be written, tells so in
// one line and returns 2, else 0.
int writeOut(const std::string& text) {
  // Flushing within the condition brings a write error to light while the exit status can still be
  // chosen; left to the buffer's destruction, it could no longer change the result.
  OutputFdBuffer outBuffer(STDOUT_FILENO);
  std::ostream out(&outBuffer);
  if (out << text << std::flush) return 0;
  return trouble("cannot write standard output: " +
                 errorText(outBuffer.error()));
}

// Parses the arguments, refuses combinations that do not go together, and only then opens the
// input and runs the one task chosen. The result is the process's exit status; exceptions other
// than a failed read of the input are left to main.
int runMain(int argc, char** argv) {
  ExplainOptions options;
  ProposalKind proposalKind = ProposalKind::none;
  std::string path;
  bool havePath = false;
  bool optionsEnded = false;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    // After "--" every argument is an input, even one named like an option;
    // "-" alone is standard input.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      // A separate flag, since path may be empty even when given: an empty argument is shorter
      // than two characters and so counts as an input.
      if (havePath) {
        return trouble(std::string("more than one input (") + kUsage + ")");
      }
      path = arg;
      havePath = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      return writeOut(
          std::string(kUsage) +
          "\nTells for every dependency after the decomposition in "
          "INPUT (- for standard\ninput) how the components keep it, "
          "or two rows that show it lost.\n"
          "  --json     one JSON document instead of text\n"
          "  --rows     with --json, the two rows of each counterexample as "
          "well\n"
          "  --all      every step of every dependency\n"
          "  --repair   the input with the components that make it "
          "preserving and\n"
          "             lossless, instead of the explanation\n"
          "  --propose 3nf|bcnf\n"
          "             a 3NF synthesis or a BCNF decomposition as an input "
          "file\n"
          "  --sql      the SQL script of the components' tables, their keys "
          "and a\n"
          "             view for every dependency that the keys do not "
          "enforce\n"
          "  --budget N the work units each large question may spend "
          "(the join, the\n"
          "             repair, the design part), past which it says what it "
          "did not\n"
          "             decide\n"
          "  --         ends the options: INPUT may begin with -\n"
          "  --help     this text\n"
          "  --version  the version\n"
          "Exit status: 0 preserving, 1 not preserving, 2 trouble; with "
          "--repair,\n--propose or --sql, 0 when the file was written.\n");
    } else if (arg == "--version") {
      return writeOut("fdpreserve-explain " FDPRESERVE_VERSION "\n");
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--rows") {
      options.rows = true;
    } else if (arg == "--all") {
      options.all = true;
    } else if (arg == "--repair") {
      options.repair = true;
    } else if (arg == "--sql") {
      options.sql = true;
    } else if (arg == "--propose") {
      // With nothing after --propose, kind is empty and is refused like any other unknown word.
      const std::string kind = k + 1 < argc ? argv[k + 1] : "";
      if (kind != "3nf" && kind != "bcnf") {
        return trouble(std::string("--propose takes 3nf or bcnf (") + kUsage +
                       ")");
      }
      proposalKind =
          kind == "3nf" ? ProposalKind::thirdNormalForm : ProposalKind::bcnf;
      ++k;
    } else if (arg == "--budget") {
      // The end of the arguments is tested first: argv[argc] is a null pointer, from which no
      // std::string may be made.
      if (k + 1 == argc || !parseBudget(argv[k + 1], options.budget)) {
        return trouble(std::string("--budget takes a positive whole number (") +
                       kUsage + ")");
      }
      ++k;
    } else {
      return trouble("unknown option " + arg + " (" + kUsage + ")");
    }
  }
  if (!havePath) {
    std::cerr << kUsage << '\n';
    return 2;
  }
  // The combinations are checked after the loop, so the order of the options does not matter. As
  // --repair, --propose and --sql each refuse --json, this check also keeps --rows from being used
  // with them.
  if (options.rows && !options.json) {
    return trouble(std::string("--rows needs --json (") + kUsage + ")");
  }
  if (options.repair && (options.json || options.all)) {
    return trouble(std::string("--repair takes no --json or --all (") + kUsage +
                   ")");
  }
  if (proposalKind != ProposalKind::none &&
      (options.json || options.all || options.repair)) {
    return trouble(
        std::string("--propose takes no --json, --all or --repair (") + kUsage +
        ")");
  }

  if (options.sql && (options.json || options.all || options.repair)) {
    return trouble(std::string("--sql takes no --json, --all or --repair (") +
                   kUsage + ")");
  }
  options.source = path;

  // A path of "-" means standard input even after "--"; a file of that name can be given as ./-.
  int inputFd = STDIN_FILENO;
  if (path != "-") {
    struct stat info {};
    int error = 0;
    inputFd = openInputFile(path, info, error);
    if (inputFd == -1) return cannotRead(path, error);
  }
  // The buffers are declared outside the try block because the handler and the final flush ask
  // them for the error behind a failure.
  InputFdBuffer inputBuffer(inputFd);
  std::istream input(&inputBuffer);
  OutputFdBuffer outBuffer(STDOUT_FILENO);
  std::ostream out(&outBuffer);
  // The whole input is read before anything is written, so that a failed
  // read, thrown as it happens, leaves no explanation behind.
  input.exceptions(std::ios::badbit);
  options.warnings = &std::cerr;
  options.warningPrefix = "fdpreserve-explain: ";
  int verdict;
  try {
    verdict = proposalKind != ProposalKind::none
                  ? propose(input, out, proposalKind, options.budget, std::cerr)
                  : explain(input, out, options);
  } catch (const std::ios_base::failure&) {
    // With no read error recorded, the failure did not come from reading the input, so main
    // reports it instead of blaming path.
    if (inputBuffer.error() == 0) throw;
    return cannotRead(path, inputBuffer.error());
  }
  // Output may still be buffered here, and a full disk may show only now. Trouble then replaces
  // the verdict, so that a truncated result never exits with 0 or 1.
  if (!out.flush()) {
    return trouble("cannot write standard output: " +
                   errorText(outBuffer.error()));
  }
  return verdict;
}

}  // namespace

// Turns what escapes runMain into status 2, which keeps 0 and 1 for real results.
int main(int argc, char** argv) {
  // A reader that goes away ends the run with one line, not with a signal.
  if (!prepareStandardDescriptors()) return trouble("cannot open /dev/null");
  try {
    // Inside the try: even this may allocate, and fail.
    std::ios::sync_with_stdio(false);
    return runMain(argc, argv);
  } catch (const std::bad_alloc&) {
    // Written without the streams, which may be what could not be made, and
    // without allocating.
    const char kMessage[] = "fdpreserve-explain: out of memory\n";
    // The - 1 leaves out the terminating null character. The result is discarded because nothing
    // more can be done if this write fails too.
    const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    static_cast<void>(written);
    return 2;
  } catch (const std::exception& e) {
    // std::bad_alloc is itself a std::exception, so this handler has to stay after the one above,
    // or that one would not be reached.
    return trouble(e.what());
  }
}
