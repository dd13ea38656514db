// Measures the whole run of fdpreserve on generated workloads against its
// parse-and-echo floor: the same run without the analysis, that is reading
// the decomposition and the dependencies into their sets and writing every
// report line, flushed as the tool flushes them. For reference it also
// measures bare line input and output, without building anything. Prints
// the ratios for every workload, and the peak memory of the tool binary run
// on each workload in a process of its own.
//
// It measures explain --json the same way, against its own floor: reading
// the input as explain reads it and writing the same JSON, kept from a run
// of the fdpreserve-explain binary, without the analysis; explain --repair
// is set against the same floor. That run also gives the binary's peak
// memory, which must stay within four times the input's size plus 20 MiB
// (plus 600 MiB on the workloads whose chase runs into its budget, which
// bounds it instead)
// (the program exits with 1 when it does not).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "explain/explain.h"
#include "io/line.h"
#include "io/reader.h"
#include "model/input.h"

int fdpreserve_main(int argc, char** argv);  // main.cpp, renamed

namespace {

namespace fs = std::filesystem;

struct Workload {
  std::string name;  // family/size
  std::string path;  // its input file
  std::size_t bytes;
  bool slowExplain;  // explain takes seconds: timed in one run only
  bool onRequest;    // run only when a filter names it
  bool noExplain;    // explain is not measured on it
  bool budgeted;     // explain's chase runs into its budget
};

// Files live in memory when the machine has /dev/shm, so that the disk's
// write-back does not blur the figures; TMPDIR chooses another place.
fs::path scratch() {
  static const fs::path dir = [] {
    fs::path base =
        std::getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm")
            ? fs::path("/dev/shm")
            : fs::temp_directory_path();
    fs::path d = base / ("fdpreserve_perftest_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The run as the user starts it, with "ejj" kept off the terminal: the tool
// writes it straight to descriptor 1, which points at /dev/null meanwhile.
void fullOnce(const Workload& w) {
  static const int null = open("/dev/null", O_WRONLY);
  std::string input = w.path;
  std::string report = w.path + ".report";
  char program[] = "fdpreserve";
  char* argv[] = {program, input.data(), report.data(), nullptr};
  std::cout.flush();
  std::fflush(stdout);
  const int standardOutput = dup(STDOUT_FILENO);
  dup2(null, STDOUT_FILENO);
  int status = fdpreserve_main(3, argv);
  dup2(standardOutput, STDOUT_FILENO);
  close(standardOutput);
  if (status != 0) std::abort();
}

// The run without the analysis: the input read as the tool reads it, with
// its echo, and the whole report written, with a fixed verdict.
void floorOnce(const Workload& w) {
  std::ifstream input(w.path, std::ios::binary);
  std::ofstream out(w.path + ".floor", std::ios::binary | std::ios::trunc);
  const Input read =
      readInput(input, [&](std::string_view line) { writeLine(out, line); });
  benchmark::DoNotOptimize(read.componentCount() + read.dependencyCount());
  writeLine(out, "nem f\xFCgg\xF5s\xE9g\xF5rz\xF5");
  writeLine(out, " ");
}

// Bare line input and output: every line read, the report's lines written.
void linesOnce(const Workload& w) {
  std::ifstream in(w.path, std::ios::binary);
  std::ofstream out(w.path + ".lines", std::ios::binary | std::ios::trunc);
  std::string line;
  while (readLine(in, line) && !line.empty()) writeLine(out, line);
  writeLine(out, "");
  while (readLine(in, line)) {
    if (!line.empty()) writeLine(out, line);
  }
  writeLine(out, "nem f\xFCgg\xF5s\xE9g\xF5rz\xF5");
  writeLine(out, " ");
}

// explain as the command runs it, as text, writing to a file.
void explainTextOnce(const Workload& w) {
  std::ifstream input(w.path, std::ios::binary);
  std::ofstream out(w.path + ".text", std::ios::binary | std::ios::trunc);
  benchmark::DoNotOptimize(explain(input, out, ExplainOptions()));
}

// explain as the command runs it, with --json or with --repair, writing to
// a file.
void explainOnce(const Workload& w, bool repair) {
  std::ifstream input(w.path, std::ios::binary);
  std::ofstream out(w.path + (repair ? ".repaired" : ".json"),
                    std::ios::binary | std::ios::trunc);
  ExplainOptions options;
  options.json = !repair;
  options.repair = repair;
  benchmark::DoNotOptimize(explain(input, out, options));
}

// explain --json without the analysis: the input read as explain reads it,
// and json, the same output, written from memory to the same file.
void explainFloorOnce(const Workload& w, const std::string& json) {
  std::ifstream input(w.path, std::ios::binary);
  std::ofstream out(w.path + ".json", std::ios::binary | std::ios::trunc);
  const Input read = readInput(input);
  benchmark::DoNotOptimize(read.componentCount() + read.dependencyCount());
  out.write(json.data(), static_cast<std::streamsize>(json.size()));
}

// Processor time of this process, user and system, in seconds: steadier
// than the wall clock on a shared machine.
double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// Every iteration runs the three one after the other, so that whatever
// slows the machine down slows all three alike and their ratios hold.
void pairedRuns(benchmark::State& state, const Workload& w) {
  double full = 0, floor = 0, lines = 0;
  for (auto _ : state) {
    double t0 = processorSeconds();
    fullOnce(w);
    double t1 = processorSeconds();
    floorOnce(w);
    double t2 = processorSeconds();
    linesOnce(w);
    double t3 = processorSeconds();
    full += t1 - t0;
    floor += t2 - t1;
    lines += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["full_ms"] = 1e3 * full / n;
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["lines_ms"] = 1e3 * lines / n;
  state.counters["ratio"] = full / floor;
}

// Runs the program command[0] with its arguments, standard output sent to
// the file output, and prints the peak resident memory of its process, in
// bytes, and its exit status. Run in a fresh process of its own, since a
// process forked from a large one inherits the large one's peak.
int measurePeak(const char* output, char** command) {
  pid_t child = fork();
  if (child == 0) {
    int file = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, STDOUT_FILENO);
    execv(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) {
    return 1;
  }
  std::printf("%ld %d\n", usage.ru_maxrss * 1024L, WEXITSTATUS(status));
  return 0;
}

// The peak resident memory, in bytes, of the program run with the
// arguments, and its exit status; -1 for both when it could not be run.
struct Peak {
  long bytes = -1;
  int status = -1;
};
Peak peakMemory(const char* self, const std::string& output,
                const std::vector<std::string>& command) {
  std::string line =
      std::string("'") + self + "' --peak-memory '" + output + "'";
  for (const std::string& word : command) line += " '" + word + "'";
  std::fflush(stdout);
  FILE* pipe = popen(line.c_str(), "r");
  Peak peak;
  if (pipe == nullptr) return peak;
  if (std::fscanf(pipe, "%ld %d", &peak.bytes, &peak.status) != 2) {
    peak = Peak();
  }
  pclose(pipe);
  return peak;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program itself, for measuring peaks in processes of their own.
const char* self = nullptr;

// What the fdpreserve-explain binary writes for a workload, and its peak
// memory; run once for each workload, when first asked.
struct Explained {
  std::string json;
  Peak peak;
  Peak textPeak;
  std::size_t textBytes = 0;
};
const Explained& explained(const Workload& w) {
  static std::map<std::string, Explained> done;
  auto [at, added] = done.try_emplace(w.name);
  if (added) {
    at->second.peak =
        peakMemory(self, w.path + ".json", {EXPLAIN_BINARY, "--json", w.path});
    at->second.json = slurp(w.path + ".json");
    at->second.textPeak =
        peakMemory(self, w.path + ".text", {EXPLAIN_BINARY, w.path});
    at->second.textBytes = fs::file_size(w.path + ".text");
  }
  return at->second;
}

// explain --json, its floor, explain --repair, the text explanation and
// the tool's whole run, in the same iteration like the tool's run; the
// repair is set against explain's floor, both explanations against the
// tool.
void pairedExplainRuns(benchmark::State& state, const Workload& w) {
  const std::string& json = explained(w).json;
  double full = 0, floor = 0, repair = 0, text = 0, tool = 0;
  for (auto _ : state) {
    double t0 = processorSeconds();
    explainOnce(w, false);
    double t1 = processorSeconds();
    if (full == 0 && slurp(w.path + ".json") != json) {
      state.SkipWithError("explain() and the binary write different JSON");
      break;
    }
    explainFloorOnce(w, json);
    double t2 = processorSeconds();
    explainOnce(w, true);
    double t3 = processorSeconds();
    explainTextOnce(w);
    double t4 = processorSeconds();
    fullOnce(w);
    double t5 = processorSeconds();
    full += t1 - t0;
    floor += t2 - t1;
    repair += t3 - t2;
    text += t4 - t3;
    tool += t5 - t4;
    state.SetIterationTime(t1 - t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["explain_ms"] = 1e3 * full / n;
  state.counters["floor_ms"] = 1e3 * floor / n;
  state.counters["ratio"] = full / floor;
  state.counters["repair_ms"] = 1e3 * repair / n;
  state.counters["repair_ratio"] = repair / floor;
  state.counters["text_ms"] = 1e3 * text / n;
  state.counters["tool_ms"] = 1e3 * tool / n;
  state.counters["json_tool"] = full / tool;
  state.counters["text_tool"] = text / tool;
}

// Keeps the median of every counter of every workload's runs, to print a
// table afterwards.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A benchmark of one repetition has no median: its run stands for it.
      bool median = run.run_type == Run::RT_Aggregate
                        ? run.aggregate_name == "median"
                        : run.repetitions == 1;
      if (median && !run.error_occurred) {
        for (const auto& [name, counter] : run.counters) {
          medians[run.run_name.function_name][name] = counter.value;
        }
      }
    }
  }
  std::map<std::string, std::map<std::string, double>> medians;
};

// A workload that is generated only when the run selects it: the largest
// take seconds to write and hundreds of megabytes, and are run only when a
// --benchmark_filter names them.
struct Family {
  std::string name;
  bool onRequest;
  std::function<void(std::ostream&)> write;
  bool slowExplain = false;
  bool noExplain = false;
  bool budgeted = false;
};

std::function<void(std::ostream&)> text(std::function<std::string()> make) {
  return [make](std::ostream& out) { out << make(); };
}

std::vector<Family> families() {
  std::vector<Family> out = {
      {"chain/2000", false, text([] { return chainWorkload(2000); })},
      {"chain/4000", false, text([] { return chainWorkload(4000); })},
      {"chain/8000", false, text([] { return chainWorkload(8000); })},
      // explain follows each of the random workload's thousands of lost
      // dependencies to a closed Z and writes 230 MiB, which takes seconds.
      {"random/2000x20000x100", false,
       text([] { return randomWorkload(2000, 20000, 100, 1); }), true},
      {"synthesis/1000", false,
       text([] { return synthesisWorkload(1000, 2000, 1); })},
      {"synthesis/2000", false,
       text([] { return synthesisWorkload(2000, 4000, 1); })},
      {"synthesis/4000", false,
       text([] { return synthesisWorkload(4000, 8000, 1); })},
      {"synthesisLostLast/4000", false,
       text([] { return synthesisWorkload(4000, 8000, 1, true); })},
      {"wideA/50000", false, text([] { return wideWorkload(50000, 0, 1); })},
      {"wideB/50000+5000", false,
       text([] { return wideWorkload(50000, 5000, 1); })},
      {"wideBLostLast/50000+5000", false,
       text([] { return wideWorkload(50000, 5000, 1, true); })},
      {"wideComponents/50000+5000", false,
       text([] { return wideComponentsWorkload(50000, 5000, false, 1); })},
      {"wideComponentsLostLast/50000+5000", false,
       text([] { return wideComponentsWorkload(50000, 5000, true, 1); })},
  };
  for (int n : {5000, 10000, 20000}) {
    out.push_back({"hub/" + std::to_string(n), false,
                   text([n] { return hubWorkload(n, 1); })});
  }
  for (int k : {5000, 10000, 20000}) {
    out.push_back({"twoComponents/" + std::to_string(k), false,
                   text([k] { return twoComponentsWorkload(k, 1); })});
  }
  // explain tells every loss of the chain, a run a second or more.
  for (int n : {20000, 80000}) {
    out.push_back({"cousin/" + std::to_string(n), false,
                   text([n] { return cousinWorkload(n); }), true});
  }
  // Shapes built to make the chase and the repair run away: the chase of
  // the chain with one more component would keep n^2 / 2 cells and runs
  // into its budget, and explain takes seconds on it; every row of the
  // empty left sides' chase agrees with every other on 1,000 columns,
  // which the chase and the JSON keep once each; the long left sides are
  // reduced by halving.
  out.push_back({"chainAndOne/8000", false,
                 text([] { return chainAndOneWorkload(8000); }), true, false,
                 true});
  out.push_back({"emptyLeft/8000x1000", false,
                 text([] { return emptyLeftWorkload(8000, 1000); })});
  out.push_back({"longLeft/2000x100", false,
                 text([] { return longLeftWorkload(2000, 100); })});
  // Shapes that made tests or closures quadratic: three attributes shared
  // by every left side of a cousin chain; a start that holds an attribute
  // on the left of every dependency; every a_i -> a_n of a chain, whose
  // derivations explain leaves out past its allowance.
  out.push_back({"cousinShared/28000x3", false,
                 text([] { return cousinSharedWorkload(28000, 3, 1); }), true});
  out.push_back({"sharedStart/30000", false,
                 text([] { return sharedStartWorkload(30000); }), true});
  out.push_back({"deepChain/20000", false,
                 text([] { return deepChainWorkload(20000); }), true});
  // The million-line family at 2 MB, where the explanation is measured:
  // nearly every line is lost, so explain tells each and the repair mends
  // them, tens of seconds a run.
  out.push_back({"lines/134400", false,
                 [](std::ostream& o) { manyLinesWorkload(134400, 1, o); },
                 true});
  out.push_back({"lines/1000000", false,
                 [](std::ostream& o) { manyLinesWorkload(1000000, 1, o); }});
  out.push_back({"lines/10000000", true,
                 [](std::ostream& o) { manyLinesWorkload(10000000, 1, o); }});
  out.push_back({"longLine/100MB", true,
                 [](std::ostream& o) { longLineWorkload(100L << 20, o); }});
  return out;
}

// The --benchmark_filter of the command line, or "" when there is none.
std::string filterOf(int argc, char** argv) {
  const std::string flag = "--benchmark_filter=";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.compare(0, flag.size(), flag) == 0) return arg.substr(flag.size());
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-memory") {
    return measurePeak(argv[2], argv + 3);
  }
  const std::string filter = filterOf(argc, argv);
  self = argv[0];
  benchmark::Initialize(&argc, argv);
  std::vector<Workload> workloads;
  for (const Family& family : families()) {
    const std::regex named(filter.empty() ? "." : filter);
    bool selected =
        filter.empty() || filter == "." || filter == "all"
            ? !family.onRequest
            : std::regex_search(family.name, named) ||
                  std::regex_search("explain/" + family.name, named);
    if (!selected) continue;
    std::string file = family.name;
    for (char& c : file) c = c == '/' ? '_' : c;
    fs::path path = scratch() / file;
    {
      std::ofstream out(path, std::ios::binary);
      family.write(out);
    }
    workloads.push_back({family.name, path.string(), fs::file_size(path),
                         family.slowExplain, family.onRequest, family.noExplain,
                         family.budgeted});
  }
  for (const Workload& w : workloads) {
    // The largest inputs take seconds a run: fewer runs, one iteration each.
    const bool large = w.bytes > (50u << 20);
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(w.name.c_str(), pairedRuns, w)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Repetitions(large ? 3 : 9)
            ->ReportAggregatesOnly(true);
    if (large) b->Iterations(1);
  }
  for (const Workload& w : workloads) {
    // explain is not measured on the largest inputs: on the million-line
    // family (15 MB of input, a million lost dependencies over 5,000
    // attributes) a run takes most of a minute and its JSON runs to some
    // 120 MB, which its floor would have to hold in memory; lines/134400
    // stands for the family.
    if (w.onRequest || w.noExplain || w.bytes > (4u << 20)) continue;
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(("explain/" + w.name).c_str(),
                                     pairedExplainRuns, w)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    if (w.slowExplain) {
      b->Iterations(1)->Repetitions(1);
    } else {
      b->Repetitions(9)->ReportAggregatesOnly(true);
    }
  }
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n%-34s %9s %9s %6s %9s %8s %9s %9s %s\n", "workload", "full ms",
              "floor ms", "ratio", "lines ms", "full/io", "peak MiB",
              "limit MiB", "preserving");
  for (const Workload& w : workloads) {
    auto found = reporter.medians.find(w.name);
    if (found == reporter.medians.end()) continue;
    std::map<std::string, double>& m = found->second;
    double limit = 3.0 * w.bytes + 20.0 * 1024 * 1024;
    double peak = peakMemory(self, "/dev/null",
                             {FDPRESERVE_BINARY, w.path, w.path + ".memory"})
                      .bytes /
                  1048576.0;
    // The report of that run tells the verdict.
    std::ifstream report(w.path + ".memory", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(report), {});
    bool preserving = text.find("\nnem f\xFCgg") == std::string::npos;
    std::printf("%-34s %9.2f %9.2f %6.2f %9.2f %8.2f %9.1f %9.1f %s\n",
                w.name.c_str(), m["full_ms"], m["floor_ms"], m["ratio"],
                m["lines_ms"], m["full_ms"] / m["lines_ms"], peak,
                limit / 1048576.0, preserving ? "yes" : "no");
  }

  // Both explanations against the tool's own run, with their sizes beside
  // the input's.
  std::printf("\n%-34s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n",
              "explain vs tool", "in KiB", "tool ms", "json ms", "json/tool",
              "text ms", "text/tool", "json MiB", "json/in", "text MiB",
              "text/in");
  for (const Workload& w : workloads) {
    auto found = reporter.medians.find("explain/" + w.name);
    if (found == reporter.medians.end()) continue;
    std::map<std::string, double>& m = found->second;
    const Explained& e = explained(w);
    const double in = static_cast<double>(w.bytes);
    std::printf(
        "%-34s %9.0f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n",
        w.name.c_str(), in / 1024, m["tool_ms"], m["explain_ms"],
        m["json_tool"], m["text_ms"], m["text_tool"], e.json.size() / 1048576.0,
        e.json.size() / in, e.textBytes / 1048576.0, e.textBytes / in);
  }

  int status = 0;
  std::printf("\n%-34s %10s %9s %6s %9s %9s %9s %9s %9s %s\n", "explain --json",
              "explain ms", "floor ms", "ratio", "out MiB", "peak MiB",
              "limit MiB", "repair ms", "rep/floor", "preserving");
  for (const Workload& w : workloads) {
    auto found = reporter.medians.find("explain/" + w.name);
    if (found == reporter.medians.end()) continue;
    std::map<std::string, double>& m = found->second;
    double limit = 4.0 * w.bytes + 20.0 * 1024 * 1024 +
                   (w.budgeted ? 600.0 * 1024 * 1024 : 0.0);
    const Explained& e = explained(w);
    const Peak& peak = e.peak;
    bool within = peak.bytes >= 0 && peak.bytes <= limit;
    std::printf("%-34s %10.2f %9.2f %6.2f %9.1f %9.1f %9.1f %9.2f %9.2f %s%s\n",
                w.name.c_str(), m["explain_ms"], m["floor_ms"], m["ratio"],
                e.json.size() / 1048576.0, peak.bytes / 1048576.0,
                limit / 1048576.0, m["repair_ms"], m["repair_ratio"],
                peak.status == 0 ? "yes" : "no",
                within ? "" : "  OVER THE MEMORY LIMIT");
    if (!within || peak.status < 0 || peak.status > 1) status = 1;
  }
  benchmark::Shutdown();
  fs::remove_all(scratch());
  return status;
}
