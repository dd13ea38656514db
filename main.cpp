// fdpreserve: decides whether a decomposition of a relation schema preserves
// a set of functional dependencies, and writes a report of the run.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "analysis/preserve.h"
#include "io/input.h"
#include "io/line.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/set.h"

namespace {

// The verdicts, as ISO-8859-2 bytes: "függőségőrző" (dependency-preserving)
// and "nem függőségőrző" (not dependency-preserving).
const std::string kPreserving = "f\xFCgg\xF5s\xE9g\xF5rz\xF5";
const std::string kNotPreserving = "nem " + kPreserving;

const char kUsage[] = "usage: fdpreserve INPUT REPORT\n";

#ifndef FDPRESERVE_VERSION
#define FDPRESERVE_VERSION "unknown"
#endif

// The reason of the last failed system call, for a message to the user.
std::string reason() {
  return errno != 0 ? std::strerror(errno) : "input/output error";
}

int fail(const std::string& message) {
  std::cerr << "fdpreserve: " << message << '\n';
  return 1;
}

// True when both paths name one and the same existing regular file, through
// links or another spelling of the path too.
bool sameRegularFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::is_regular_file(a, ec) &&
         std::filesystem::is_regular_file(b, ec) &&
         std::filesystem::equivalent(a, b, ec);
}

// True when path names the file that standard output goes to: /dev/stdout
// itself, or the file the shell redirected standard output to.
bool isStandardOutput(const std::string& path) {
  std::error_code ec;
  return std::filesystem::equivalent(path, "/dev/stdout", ec);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string option = argc == 2 ? argv[1] : "";
  if (option == "--help" || option == "-h") {
    std::cout << kUsage
              << "Decides whether the decomposition in INPUT preserves the "
                 "dependencies after it, and writes the report to REPORT.\n";
    return 0;
  }
  if (option == "--version") {
    std::cout << "fdpreserve " FDPRESERVE_VERSION "\n";
    return 0;
  }
  if (argc < 3) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string inputPath = argv[1];
  const std::string reportPath = argv[2];

  // Everything that can stop the run is checked before the report is
  // created or emptied, so a refused run leaves the user's files alone.
  std::error_code ec;
  if (std::filesystem::is_directory(inputPath, ec)) {
    return fail("cannot read " + inputPath + ": " + std::strerror(EISDIR));
  }
  errno = 0;
  std::ifstream input(inputPath, std::ios::binary);
  if (!input.is_open()) {
    return fail("cannot read " + inputPath + ": " + reason());
  }
  if (sameRegularFile(inputPath, reportPath)) {
    return fail("cannot write " + reportPath +
                ": it is the input file, which the report would overwrite");
  }
  // A report bound for standard output is written through it, so that the
  // report and "ejj" follow each other there in the order of the run
  // instead of overwriting each other in a redirected file.
  std::ofstream reportFile;
  const bool onStandardOutput = isStandardOutput(reportPath);
  if (!onStandardOutput) {
    errno = 0;
    reportFile.open(reportPath, std::ios::binary | std::ios::trunc);
    if (!reportFile.is_open()) {
      return fail("cannot write " + reportPath + ": " + reason());
    }
  }
  std::ostream& report = onStandardOutput ? std::cout : reportFile;

  Decomposition decomposition(input, report);
  writeLine(report, "");
  Set<Dependency> dependencies;
  readDependencies(input, report, dependencies);
  if (input.bad()) return fail("cannot read " + inputPath + ": " + reason());
  if (!report) return fail("cannot write " + reportPath + ": " + reason());

  bool verdict = preserve(decomposition, dependencies);
  writeLine(report, verdict ? kPreserving : kNotPreserving);
  writeLine(report, " ");
  input.close();
  if (!onStandardOutput) reportFile.close();
  if (!report) return fail("cannot write " + reportPath + ": " + reason());
  if (!std::cout) return fail("cannot write standard output: " + reason());
  return 0;
}
