#ifndef FDPRESERVE_TESTS_COMMAND_RUNNER_H_
#define FDPRESERVE_TESTS_COMMAND_RUNNER_H_

// What the end-to-end tests share: a scratch folder per test, and runs of a
// built command there that catch its exit status, standard output and
// standard error.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

// The bytes of the file at path; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes bytes to the file at path, replacing what it held.
inline void spill(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// s as one word of a shell command.
inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// How a run ended: its exit status (-1 when a signal ended it) and what it
// wrote to standard output and standard error.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// A test of the command at binary, in a scratch folder of its own, dir,
// which is made empty before the test and removed afterwards. The
// environment variable FDPRESERVE_LAUNCHER, when set, is put in front of
// every run of the command: a memory checker, say.
class CommandTest : public testing::Test {
 protected:
  explicit CommandTest(std::string binary) : binary_(std::move(binary)) {}

  void SetUp() override {
    const testing::TestInfo* info =
        testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized tests have slashes in their names; the folder is flat.
    std::string name = std::filesystem::path(binary_).filename().string() +
                       "_" + std::to_string(getpid()) + "_" +
                       info->test_suite_name() + "_" + info->name();
    for (char& c : name) c = c == '/' ? '_' : c;
    dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs the command with the given arguments, already quoted as needed.
  // Standard input comes from the file stdinFrom, /dev/null unless given.
  Outcome run(const std::string& args,
              const std::string& stdinFrom = "/dev/null") {
    std::string command = launched() + " " + args + " >" +
                          quote(dir / "stdout") + " 2>" +
                          quote(dir / "stderr") + " <" + quote(stdinFrom);
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "stdout"),
            slurp(dir / "stderr")};
  }

  // Runs a shell command whose word TOOL is replaced by the command (with
  // the launcher in front), with standard error caught; the shell command
  // itself says where standard input goes. Standard output is caught too,
  // or with stdoutIsBrokenPipe it is a pipe whose reading end is already
  // closed, so that the first write to it fails, whatever the timing.
  Outcome shell(const std::string& command, bool stdoutIsBrokenPipe = false) {
    std::string line = command;
    line.replace(line.find("TOOL"), 4, launched());
    line += " 2>" + quote(dir / "stderr");
    int ends[2];
    if (pipe(ends) != 0) return {-1, "", ""};
    close(ends[0]);
    pid_t pid = fork();
    if (pid == 0) {
      if (stdoutIsBrokenPipe) {
        dup2(ends[1], STDOUT_FILENO);
      } else {
        line += " >" + quote(dir / "stdout");
      }
      close(ends[1]);
      std::signal(SIGPIPE, SIG_DFL);
      execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[1]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            stdoutIsBrokenPipe ? "" : slurp(dir / "stdout"),
            slurp(dir / "stderr")};
  }

  // Whether FDPRESERVE_LAUNCHER puts a launcher in front of the command.
  static bool isLaunched() {
    return std::getenv("FDPRESERVE_LAUNCHER") != nullptr;
  }

  // Why the command cannot run out of memory under a small cap of address
  // space in this build, or null when it can.
  static const char* whyNoMemoryCap() {
#if defined(__SANITIZE_ADDRESS__)
    return "AddressSanitizer reserves more address space than the cap";
#else
    return isLaunched() ? "a launcher needs more address space than the cap"
                        : nullptr;
#endif
  }

  // Runs the command on the input file dir / "input", one line of 64 MiB,
  // followed by the arguments rest, under a cap of 48 MiB of address space,
  // so that reading the line runs out of memory.
  Outcome runOutOfMemory(const std::string& rest) {
    spill(dir / "input", std::string(64 << 20, 'x'));
    return shell("ulimit -v 49152; TOOL " + quote(dir / "input") + rest +
                 " </dev/null");
  }

  std::filesystem::path dir;

 private:
  // The command as the start of a shell command line.
  std::string launched() const {
    const char* launcher = std::getenv("FDPRESERVE_LAUNCHER");
    return std::string(isLaunched() ? launcher : "") + " " + quote(binary_);
  }

  std::string binary_;
};

#endif  // FDPRESERVE_TESTS_COMMAND_RUNNER_H_
