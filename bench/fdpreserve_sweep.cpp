// Runs both command-line tools, with every one of explain's faces, on each
// workload family scaled to the largest input within a size (2 MiB unless
// told), and prints the wall time and peak memory of every run: the check
// that no input of that size runs away with either.
//
//   fdpreserve_sweep [--bytes N] [--seconds S] [--mebibytes M] [--keep DIR]
//                    [FAMILY...]
//
// --keep writes the inputs to DIR, and leaves them there.
// Each run is a process of its own, killed past twice the time limit; a
// run that exits with another status than 0 shows it in brackets. The
// exit status is 1 when some run went over the time or the memory limit or
// failed (was killed, or exited with a status that means trouble), 0
// otherwise. Wall time, not processor time: what a user waits.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/workloads.h"

namespace fs = std::filesystem;

namespace {

// A family, its input for a scale n.
struct Family {
  const char* name;
  std::function<void(long, std::ostream&)> write;
};

std::function<void(long, std::ostream&)> text(
    std::function<std::string(int)> make) {
  return
      [make](long n, std::ostream& out) { out << make(static_cast<int>(n)); };
}

// The benchmark's families with one scale parameter; the others fixed at
// the benchmark's proportions.
std::vector<Family> families() {
  return {
      {"chain", text([](int n) { return chainWorkload(n); })},
      {"random",
       text([](int n) { return randomWorkload(n / 10, n, n / 200, 1); })},
      {"synthesis", text([](int n) { return synthesisWorkload(n, 2 * n, 1); })},
      {"synthesisLostLast",
       text([](int n) { return synthesisWorkload(n, 2 * n, 1, true); })},
      {"wideA", text([](int n) { return wideWorkload(n, 0, 1); })},
      {"wideB", text([](int n) { return wideWorkload(n, n / 10, 1); })},
      {"wideBLostLast",
       text([](int n) { return wideWorkload(n, n / 10, 1, true); })},
      {"wideComponents",
       text([](int n) { return wideComponentsWorkload(n, n / 10, false, 1); })},
      {"wideComponentsLostLast",
       text([](int n) { return wideComponentsWorkload(n, n / 10, true, 1); })},
      {"hub", text([](int n) { return hubWorkload(n, 1); })},
      {"twoComponents",
       text([](int n) { return twoComponentsWorkload(n, 1); })},
      {"cousin", text([](int n) { return cousinWorkload(n); })},
      {"cousinShared",
       text([](int n) { return cousinSharedWorkload(n, 3, 1); })},
      {"sharedStart", text([](int n) { return sharedStartWorkload(n); })},
      {"deepChain", text([](int n) { return deepChainWorkload(n); })},
      {"chainAndOne", text([](int n) { return chainAndOneWorkload(n); })},
      {"emptyLeft", text([](int n) { return emptyLeftWorkload(n, n / 8); })},
      {"longLeft", text([](int n) { return longLeftWorkload(n, n / 20); })},
      {"lines",
       [](long n, std::ostream& out) { manyLinesWorkload(n, 1, out); }},
  };
}

std::uintmax_t written(const Family& family, long n, const fs::path& path) {
  {
    std::ofstream out(path, std::ios::binary);
    family.write(n, out);
  }
  return fs::file_size(path);
}

// The largest scale, to within a few percent, whose input holds at most
// bytes, written to path; 0 when even the smallest is larger. Every family
// takes a scale of 400 or more (the random one needs 10 attributes per
// component and 3 on a left side).
long largestScale(const Family& family, std::uintmax_t bytes,
                  const fs::path& path) {
  long low = 0;  // fits
  long high = 400;
  while (written(family, high, path) <= bytes) {
    low = high;
    high *= 2;
  }
  while (high - low > 1 && high - low > low / 50) {
    const long middle = low + (high - low) / 2;
    if (written(family, middle, path) <= bytes) {
      low = middle;
    } else {
      high = middle;
    }
  }
  if (low > 0) written(family, low, path);
  return low;
}

double wallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Run {
  double seconds = 0;
  double mebibytes = 0;
  bool finished = false;  // exited, not killed
  int status = -1;
};

// Runs command with its standard output to output and its standard error
// dropped, killing it past limit seconds.
Run run(const std::vector<std::string>& command, const fs::path& output,
        double limit) {
  Run result;
  std::fflush(stdout);  // else the child writes what is buffered again
  const double start = wallSeconds();
  const pid_t child = fork();
  if (child == 0) {
    std::FILE* out = std::freopen(output.c_str(), "wb", stdout);
    std::FILE* err = std::freopen("/dev/null", "wb", stderr);
    if (out == nullptr || err == nullptr) _exit(127);
    std::vector<char*> argv;
    for (const std::string& word : command) {
      argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) return result;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) break;
    if (wallSeconds() - start > limit) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    usleep(2000);
  }
  result.seconds = wallSeconds() - start;
  result.mebibytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  result.finished = WIFEXITED(status);
  result.status = result.finished ? WEXITSTATUS(status) : -1;
  return result;
}

struct Face {
  const char* name;
  std::vector<std::string> arguments;  // before the input
  bool tool;
  // Exit statuses that mean a finished run.
  std::vector<int> fine;
};

}  // namespace

int main(int argc, char** argv) {
  std::uintmax_t bytes = 2u << 20;
  double seconds = 10;
  double mebibytes = 1024;
  std::vector<std::string> only;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--bytes" && i + 1 < argc) {
      bytes = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (arg == "--mebibytes" && i + 1 < argc) {
      mebibytes = std::strtod(argv[++i], nullptr);
    } else {
      only.push_back(arg);
    }
  }
  const fs::path scratch =
      !keep.empty() ? fs::path(keep)
                    : fs::temp_directory_path() /
                          ("fdpreserve-sweep." + std::to_string(getpid()));
  fs::create_directories(scratch);
  const std::vector<Face> faces = {
      {"fdpreserve", {}, true, {0}},
      {"text", {}, false, {0, 1}},
      {"--json", {"--json"}, false, {0, 1}},
      {"--repair", {"--repair"}, false, {0}},
      {"--sql", {"--sql"}, false, {0}},
      {"--propose 3nf", {"--propose", "3nf"}, false, {0}},
      // 2 also when no BCNF decomposition was made within the budget.
      {"--propose bcnf", {"--propose", "bcnf"}, false, {0, 2}},
  };
  std::printf(
      "Each family at its largest scale n within %ju bytes; every run "
      "in seconds of wall time / MiB of peak memory.\n\n",
      bytes);
  std::printf("| family | n | KiB |");
  for (const Face& face : faces) std::printf(" %s |", face.name);
  std::printf("\n|---|---:|---:|");
  for (std::size_t f = 0; f < faces.size(); ++f) std::printf("---:|");
  std::printf("\n");
  std::fflush(stdout);
  int status = 0;
  std::string over;
  for (const Family& family : families()) {
    if (!only.empty()) {
      bool asked = false;
      for (const std::string& name : only) asked = asked || name == family.name;
      if (!asked) continue;
    }
    const fs::path input = scratch / family.name;
    const long n = largestScale(family, bytes, input);
    if (n == 0) continue;
    std::printf("| %s | %ld | %.0f |", family.name, n,
                static_cast<double>(fs::file_size(input)) / 1024.0);
    for (const Face& face : faces) {
      std::vector<std::string> command = {face.tool ? FDPRESERVE_BINARY
                                                    : EXPLAIN_BINARY};
      command.insert(command.end(), face.arguments.begin(),
                     face.arguments.end());
      command.push_back(input.string());
      const fs::path output = scratch / "output";
      if (face.tool) command.push_back((scratch / "report").string());
      const Run r = run(command, output, 2 * seconds);
      bool fine = false;
      for (int s : face.fine) fine = fine || (r.finished && r.status == s);
      const bool slow = r.seconds > seconds || r.mebibytes > mebibytes;
      const std::string exitShown = r.finished && r.status != 0
                                        ? " (" + std::to_string(r.status) + ")"
                                        : "";
      std::printf(" %.2f / %.0f%s%s |", r.seconds, r.mebibytes,
                  exitShown.c_str(),
                  !fine  ? " failed"
                  : slow ? " over"
                         : "");
      std::fflush(stdout);
      if (!fine || slow) {
        status = 1;
        over += std::string("\n") + family.name + " " + face.name;
      }
    }
    std::printf("\n");
  }
  if (keep.empty()) fs::remove_all(scratch);
  if (status != 0) std::printf("\nOver a limit or failed:%s\n", over.c_str());
  return status;
}
