// Measures the two proposals on their own, on generated workloads read once
// beforehand, each from the minimal cover made once: the 3NF synthesis and
// the BCNF decomposition with its search, on the synthesis family (a
// component per dependency, thousands of attributes), the wide family
// (60 columns, 50,000 dependencies) and the cousin family (a long chain
// beside dependencies that all share one attribute), and how many
// dependencies each loses; and the proposals of the explanation, both made
// and judged, on the cousin family.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/cover.h"
#include "analysis/design.h"
#include "analysis/proposal.h"
#include "bench/workloads.h"
#include "io/reader.h"
#include "model/input.h"

namespace {

struct CoveredWorkload {
  explicit CoveredWorkload(const std::string& text) {
    std::istringstream in(text);
    input = readInput(in);
    cover = minimalCover(input);
  }
  Input input;
  std::vector<IdDependency> cover;
};

void synthesisRuns(benchmark::State& state, const std::string& text) {
  CoveredWorkload w(text);
  Proposal p;
  for (auto _ : state) {
    p = synthesize3nf(w.input, w.cover);
    benchmark::DoNotOptimize(p.components.data());
  }
  state.counters["components"] = static_cast<double>(p.components.size());
  state.counters["lost"] = static_cast<double>(
      judgeDecomposition(w.input, p.components).lost.size());
}

void bcnfRuns(benchmark::State& state, const std::string& text) {
  CoveredWorkload w(text);
  Proposal p;
  std::uint64_t used = 0;
  for (auto _ : state) {
    Budget budget;
    p = decomposeBcnf(w.input, w.cover, budget);
    used = budget.usedUnits();
    benchmark::DoNotOptimize(p.components.data());
  }
  state.counters["components"] = static_cast<double>(p.components.size());
  state.counters["lost"] = static_cast<double>(
      judgeDecomposition(w.input, p.components).lost.size());
  state.counters["units"] = static_cast<double>(used);
  state.counters["complete"] = p.searchComplete;
}

// Both proposals made and judged as the explanation does, the decomposition
// read given as losing nothing and joining lossily.
void proposalRuns(benchmark::State& state, const std::string& text) {
  std::istringstream in(text);
  const Input input = readInput(in);
  const Design design = analyseDesign(input);
  DesignProposals p;
  for (auto _ : state) {
    p = proposeDesigns(input, design, {}, false, Budget::kDefault);
    benchmark::DoNotOptimize(p.bcnf.components.data());
  }
  state.counters["components"] = static_cast<double>(p.bcnf.components.size());
  state.counters["lost"] = static_cast<double>(p.bcnfVerdicts.lost.size());
  state.counters["made"] = p.bcnf.made;
  state.counters["complete"] = p.bcnf.searchComplete;
}

BENCHMARK_CAPTURE(synthesisRuns, synthesis_4000,
                  synthesisWorkload(4000, 8000, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bcnfRuns, synthesis_4000, synthesisWorkload(4000, 8000, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(synthesisRuns, wideA_50000, wideWorkload(50000, 0, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bcnfRuns, wideA_50000, wideWorkload(50000, 0, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(synthesisRuns, wideB_50000_5000, wideWorkload(50000, 5000, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bcnfRuns, wideB_50000_5000, wideWorkload(50000, 5000, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(synthesisRuns, cousin_28000, cousinWorkload(28000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bcnfRuns, cousin_28000, cousinWorkload(28000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(proposalRuns, cousin_28000, cousinWorkload(28000))
    ->Unit(benchmark::kMillisecond);

}  // namespace
