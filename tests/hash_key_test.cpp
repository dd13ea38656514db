// Every table of a run is hashed with a key drawn for that run, so that no
// input can be chosen to make its entries collide. Nothing the tools write
// may depend on the key: here each random input is run twice, each run
// drawing a key of its own, and every face's output must agree byte for
// byte.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "explain/explain.h"
#include "run.h"
#include "tests/random_schema.h"

namespace {

std::string everyOutput(const std::string& text,
                        const PreservationOptions& preservation = {}) {
  std::string all;
  {
    std::istringstream in(text);
    std::ostringstream report, out;
    run(in, report, out);
    all += report.str() + out.str();
  }
  for (int variant = 0; variant < 4; ++variant) {
    ExplainOptions options;
    options.json = variant == 1 || variant == 2;
    options.all = variant == 2;
    options.repair = variant == 3;
    std::istringstream in(text);
    std::ostringstream out;
    all += std::to_string(explain(in, out, options, preservation)) + out.str();
  }
  return all;
}

TEST(HashKeyTest, NoOutputDependsOnTheKey) {
  std::mt19937 rng(20261221);
  RandomInputShape shape;
  shape.pool = {"A", "B", "C", "D", "E", "F", "", " ", "g\r"};
  for (int n = 0; n < 400; ++n) {
    shape.oddBytes = n % 2 == 1;
    const std::string text = randomInput(rng, shape);
    ASSERT_EQ(everyOutput(text), everyOutput(text)) << "case " << n << ":\n"
                                                    << text;
  }
}

}  // namespace
