// fdpreserve: decides whether a decomposition of a relation schema preserves
// a set of functional dependencies, and writes a report of the run.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "io/descriptors.h"
#include "io/fd_buffer.h"
#include "run.h"

namespace {

const char kUsage[] = "usage: fdpreserve INPUT REPORT\n";

#ifndef FDPRESERVE_VERSION
#define FDPRESERVE_VERSION "unknown"
#endif

int fail(const std::string& message) {
  std::cerr << "fdpreserve: " << message << '\n';
  return 1;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The errno value is an argument, so that it is read before any of the
// message's allocations.
int cannotRead(const std::string& path, int error) {
  return fail("cannot read " + path + ": " + errorText(error));
}

int cannotWrite(const std::string& path, int error) {
  return fail("cannot write " + path + ": " + errorText(error));
}

// Closes fd and returns 0, or the errno of the failed close.
int closeFd(int fd) { return close(fd) == 0 ? 0 : errno; }

int runOnFiles(const std::string& inputPath, const std::string& reportPath) {
  // Everything that can stop the run is checked on the opened descriptors
  // before the report is emptied, so that a refused run leaves the user's
  // files alone and no path can be swapped between check and use.
  struct stat inputStat {};
  int error = 0;
  const int inputFd = openInputFile(inputPath, inputStat, error);
  if (inputFd == -1) {
    return cannotRead(inputPath, error);
  }
  // A report bound for standard output is written through it, so that the
  // report and "ejj" follow each other there in the order of the run
  // instead of overwriting each other in a redirected file. Such a report
  // is never opened again (a pipe without a reader would block the open),
  // and never emptied.
  struct stat outStat {};
  const bool haveOut = fstat(STDOUT_FILENO, &outStat) == 0;
  struct stat reportStat {};
  bool onStandardOutput = haveOut &&
                          stat(reportPath.c_str(), &reportStat) == 0 &&
                          sameFile(reportStat, outStat);
  int reportFd = -1;
  if (onStandardOutput) {
    reportStat = outStat;
  } else {
    // Opened without truncation, so that nothing is lost before the check.
    reportFd = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (reportFd == -1) return cannotWrite(reportPath, errno);
    if (fstat(reportFd, &reportStat) != 0)
      return cannotWrite(reportPath, errno);
  }
  if (S_ISREG(inputStat.st_mode) && S_ISREG(reportStat.st_mode) &&
      sameFile(inputStat, reportStat)) {
    return fail("cannot write " + reportPath +
                ": it is the input file, which the report would overwrite");
  }
  if (!onStandardOutput && haveOut && sameFile(reportStat, outStat)) {
    onStandardOutput = true;
    close(reportFd);
    reportFd = -1;
  }
  if (!onStandardOutput && S_ISREG(reportStat.st_mode) &&
      ftruncate(reportFd, 0) != 0) {
    return cannotWrite(reportPath, errno);
  }

  InputFdBuffer inputBuffer(inputFd);
  std::istream input(&inputBuffer);
  OutputFdBuffer outBuffer(STDOUT_FILENO);
  std::ostream out(&outBuffer);
  OutputFdBuffer reportBuffer(onStandardOutput ? STDOUT_FILENO : reportFd);
  std::ostream reportFile(&reportBuffer);
  std::ostream& report = onStandardOutput ? out : reportFile;
  const OutputFdBuffer& reportWriter =
      onStandardOutput ? outBuffer : reportBuffer;

  // A failed read, and anything else thrown while reading such as
  // std::bad_alloc, leaves the stream as thrown instead of as a bare badbit.
  input.exceptions(std::ios::badbit);
  try {
    run(input, report, out);
  } catch (const std::ios_base::failure&) {
    if (inputBuffer.error() == 0) throw;
    return cannotRead(inputPath, inputBuffer.error());
  }
  if (!report.flush()) {
    return cannotWrite(reportPath, reportWriter.error());
  }
  if (!onStandardOutput) {
    const int closed = closeFd(reportFd);
    if (closed != 0) return cannotWrite(reportPath, closed);
  }
  close(inputFd);
  if (!out.flush()) {
    return cannotWrite("standard output", outBuffer.error());
  }
  return 0;
}

// Writes text to standard output; when it cannot be written, tells so in
// one line and sets status to 1.
void writeOut(const std::string& text, int& status) {
  OutputFdBuffer outBuffer(STDOUT_FILENO);
  std::ostream out(&outBuffer);
  if (!(out << text << std::flush)) {
    status = cannotWrite("standard output", outBuffer.error());
  }
}

int runMain(int argc, char** argv) {
  // "--" ends the options, so that an input named like one can be given.
  const bool optionsEnded = argc >= 2 && std::string(argv[1]) == "--";
  if (optionsEnded) {
    --argc;
    ++argv;
  }
  const std::string option = argc == 2 && !optionsEnded ? argv[1] : "";
  int status = 0;
  if (option == "--help" || option == "-h") {
    writeOut(std::string(kUsage) +
                 "       fdpreserve --help | -h | --version\n"
                 "Decides whether the decomposition in INPUT preserves the "
                 "dependencies after it,\nand writes the report to REPORT. "
                 "-- before INPUT ends the options.\n",
             status);
    return status;
  }
  if (option == "--version") {
    writeOut("fdpreserve " FDPRESERVE_VERSION "\n", status);
    return status;
  }
  if (argc < 3) {
    std::cerr << kUsage;
    return 2;
  }
  return runOnFiles(argv[1], argv[2]);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard output must not end the run before the report is
  // complete; its failed writes are told at the end instead.
  if (!prepareStandardDescriptors()) return fail("cannot open /dev/null");
  try {
    return runMain(argc, argv);
  } catch (const std::bad_alloc&) {
    // Written without the streams, which may be what could not be made, and
    // without allocating.
    const char kMessage[] = "fdpreserve: out of memory\n";
    const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    static_cast<void>(written);
    return 1;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
