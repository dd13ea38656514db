#include "fuzz/explain_check.h"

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
  std::istringstream input(bytes);
  std::ostringstream out;
  ExplainOptions options;
  options.json = true;
  int status = explain(input, out, options);
  require(status == (yes ? 0 : 1), "explain's verdict is not fdpreserve's");
  nlohmann::json e = nlohmann::json::parse(out.str(), nullptr, false);
  require(!e.is_discarded(), "explain --json wrote what is not JSON");
  require(e.is_object() &&
              e.value("verdict", "") == (yes ? "preserving" : "not preserving"),
          "the verdict in explain's JSON is not fdpreserve's");
  if (lines <= 40 && certificate::namesDistinct(bytes)) {
    std::string fault = certificate::check(bytes, e);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    require(fault.empty(), "the checker rejects explain's certificate");
  }
}
