// Measures the design part on its own, on workloads read once beforehand:
// the minimal cover and every component's keys, projection and normal form
// (designRuns/*), on single wide components of 30 to 200 attributes, the
// chain, synthesis and cousin families, and components with 2^n keys, which
// the budget stops.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "analysis/design.h"
#include "bench/workloads.h"
#include "io/reader.h"
#include "model/input.h"

namespace {

void designRuns(benchmark::State& state, const std::string& text) {
  std::istringstream in(text);
  const Input input = readInput(in);
  std::size_t keys = 0, undecided = 0, complete = 0;
  for (auto _ : state) {
    const Design d = analyseDesign(input);
    keys = d.keys.keys.size();
    complete = d.keys.complete;
    undecided = 0;
    for (const ComponentDesign& c : d.components) undecided += !c.form;
    benchmark::DoNotOptimize(keys);
  }
  state.counters["components"] = input.componentCount();
  state.counters["dependencies"] = input.dependencyCount();
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["keys_complete"] = static_cast<double>(complete);
  state.counters["undecided"] = static_cast<double>(undecided);
}

BENCHMARK_CAPTURE(designRuns, wideRelation_30, wideRelationWorkload(30, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designRuns, wideRelation_100, wideRelationWorkload(100, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designRuns, wideRelation_200, wideRelationWorkload(200, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designRuns, chain_8000, chainWorkload(8000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designRuns, synthesis_4000, synthesisWorkload(4000, 8000, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designRuns, cousin_28000, cousinWorkload(28000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designRuns, keyPairs_12, keyPairsWorkload(12))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(designRuns, keyPairs_24, keyPairsWorkload(24))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
