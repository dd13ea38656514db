// Writes random inputs with the native build's answers, for the WebAssembly
// build to be checked against them: COUNT of the property test's random
// cases, then COUNT raw input files drawn byte by byte (CR LF, 0x1A, stray
// arrows and the like):
//
//   fdpreserve_verdict_cases COUNT SEED > cases
//
// Every case is a header line "VERDICT INPUT_SIZE REPORT_SIZE JSON_SIZE",
// VERDICT being 1 (preserving) or 0, then the input's bytes, the report's
// and those of the explanation in JSON.

#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "explain/explain.h"
#include "run.h"
#include "tests/random_inputs.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: fdpreserve_verdict_cases COUNT SEED\n";
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  const unsigned seed =
      static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  std::mt19937 rng(seed);
  Draw draw(seed);
  for (long n = 0; n < 2 * count; ++n) {
    const std::string text =
        n < count ? inputText(randomCase(rng)) : draw.input();
    std::istringstream input(text);
    std::ostringstream report;
    std::ostringstream out;
    const bool verdict = run(input, report, out);
    std::istringstream again(text);
    std::ostringstream json;
    ExplainOptions options;
    options.json = true;
    explain(again, json, options);
    std::cout << (verdict ? 1 : 0) << ' ' << text.size() << ' '
              << report.str().size() << ' ' << json.str().size() << '\n'
              << text << report.str() << json.str();
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
