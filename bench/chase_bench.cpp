// Measures the lossless-join chase and the repair plan on their own, on
// generated workloads read once beforehand: the chase of 5,000 components
// under 50,000 dependencies (random, lossy, so the chase runs to its
// fixpoint), of a chain of 5,000 components whose one whole row is found
// without a tableau, and the repair of the random, wide and lines workloads
// with thousands of lost dependencies.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/chase.h"
#include "analysis/projected_closure.h"
#include "analysis/repair.h"
#include "bench/workloads.h"
#include "io/reader.h"
#include "model/input.h"

namespace {

// A workload read as the tool reads it.
struct ReadWorkload {
  explicit ReadWorkload(const std::string& text) {
    std::istringstream in(text);
    input = readInput(in);
  }
  Input input;
};

void chaseRuns(benchmark::State& state, const std::string& text) {
  ReadWorkload w(text);
  bool lossless = false;
  for (auto _ : state) {
    ProjectedClosure test(w.input);
    Chase chase(test);
    lossless = chase.lossless();
    benchmark::DoNotOptimize(lossless);
  }
  state.counters["components"] = w.input.componentCount();
  state.counters["dependencies"] = w.input.dependencyCount();
  state.counters["lossless"] = lossless;
}

void repairRuns(benchmark::State& state, const std::string& text) {
  ReadWorkload w(text);
  std::size_t added = 0, lost = 0;
  for (auto _ : state) {
    Components components(w.input);
    ProjectedClosure test(w.input, components);
    Repair repair = planRepair(test, components);
    added = repair.added.size();
    benchmark::DoNotOptimize(added);
  }
  ProjectedClosure test(w.input);
  for (int i = 0; i < w.input.dependencyCount(); ++i) lost += !test.holds(i);
  state.counters["lost"] = static_cast<double>(lost);
  state.counters["added"] = static_cast<double>(added);
}

BENCHMARK_CAPTURE(chaseRuns, random_50000x50000x5000,
                  randomWorkload(50000, 50000, 5000, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chaseRuns, random_20000x50000x5000,
                  randomWorkload(20000, 50000, 5000, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chaseRuns, chain_5000, chainWorkload(5000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(chaseRuns, synthesis_4000, synthesisWorkload(4000, 8000, 1))
    ->Unit(benchmark::kMillisecond);
// The repair tests every lost dependency again, each to a closed Z when it
// stays lost, so it costs a few times what explaining them does; on the
// random family of the tool's benchmark (2,000 attributes, 20,000
// dependencies) that is minutes, so a smaller one of the same shape stands in.
BENCHMARK_CAPTURE(repairRuns, random_500x5000x25,
                  randomWorkload(500, 5000, 25, 1))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(repairRuns, wideA_50000, wideWorkload(50000, 0, 1))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

std::string linesText(long lines) {
  std::ostringstream out;
  manyLinesWorkload(lines, 1, out);
  return out.str();
}

// The lines family at 2 MiB: nearly every one of its 134,303 lost
// dependencies holds through the components added for the ones before it,
// which what the tests of earlier ones reached mostly shows without a test.
BENCHMARK_CAPTURE(repairRuns, lines_134400, linesText(134400))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
