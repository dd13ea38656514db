/*
 * Runs explain in memory on a fuzzer's input and aborts at the first answer that contradicts the
 * verdict passed in. One overload picks the budgets, the other does a single run. Its checks go
 * from status to JSON form to content, each relying on those before.
 */
#include "fuzz/explain_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "explain/explain.h"
#include "tests/certificate.h"

namespace {

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fdpreserve_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

void checkExplain(const std::string& bytes, bool yes, std::size_t lines) {
  // The design part runs within the default budget, or now and then within
  // a small one drawn from the bytes, so that its answers past the budget
  // are checked too.
  for (std::uint64_t budget :
       {Budget::kDefault, std::uint64_t{1} + bytes.size() % 257}) {
    checkExplain(bytes, yes, lines, budget);
    // Sizes divisible by 3 go on to the small budget, from 1 to 257: 6 bytes run again with 7,
    // while 7 bytes stop after the default.
    if (bytes.size() % 3 != 0) break;
  }
}

void checkExplain(const std::string& bytes, bool yes, std::size_t lines,
                  std::uint64_t budget) {
  std::istringstream input(bytes);
  std::ostringstream out;
  ExplainOptions options;
  options.json = true;
  options.budget = budget;
  int status = explain(input, out, options);
  require(status == (yes ? 0 : 1), "explain's verdict is not fdpreserve's");
  // With false as the third argument, a parse error gives a discarded value instead of an
  // exception.
  nlohmann::json e = nlohmann::json::parse(out.str(), nullptr, false);
  require(!e.is_discarded(), "explain --json wrote what is not JSON");
  // The object test comes first because value() throws on other JSON types.
  require(e.is_object() &&
              e.value("verdict", "") == (yes ? "preserving" : "not preserving"),
          "the verdict in explain's JSON is not fdpreserve's");
  require(
      e.contains("cover") && e.contains("keys") && e.contains("keys_complete"),
      "explain's JSON lacks the design part");
  if (lines <= 40 && certificate::namesDistinct(bytes)) {
    std::string fault = certificate::check(bytes, e);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    require(fault.empty(), "the checker rejects explain's certificate");
  }
}
