// Runs both tools on small examples with one allocation made to fail, for
// every allocation of the run in turn, and with every allocation from one on
// failing: each run either ends as the run without failures does, output
// for output, or says "out of memory" on one line and exits with the tool's
// status for trouble. Neither a crash nor std::terminate, nor an answer
// that differs, passes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/command_runner.h"

namespace {

struct Command {
  const char* binary;
  const char* name;
  int troubleStatus;
  std::string arguments;  // after the input's path
};

class AllocationFailureTest : public CommandTest {
 protected:
  AllocationFailureTest() : CommandTest("/bin/sh") {}

  // Runs command on the example, with the environment settings env in
  // front and the shim preloaded; the report, if any, goes to dir/report.
  Outcome runWith(const Command& c, const std::string& example,
                  const std::string& env) {
    const std::string report =
        c.arguments == "REPORT" ? std::string(" ").append(quote(dir / "report"))
                                : c.arguments;
    return shell(env + " LD_PRELOAD=" + quote(FDPRESERVE_FAIL_SHIM) +
                 " TOOL -c " +
                 quote("exec " + quote(c.binary) + " " +
                       quote(std::string(FDPRESERVE_EXAMPLES) + "/" + example) +
                       report) +
                 " </dev/null");
  }
};

TEST_F(AllocationFailureTest, EveryFailedAllocationEndsInOneLineOrTheAnswer) {
  if (isLaunched()) GTEST_SKIP() << "a launcher allocates through the shim";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer replaces the allocator";
#endif
  const Command commands[] = {
      {FDPRESERVE_BINARY, "fdpreserve", 1, "REPORT"},
      {EXPLAIN_BINARY, "fdpreserve-explain", 2, ""},
      {EXPLAIN_BINARY, "fdpreserve-explain", 2, " --json --all"},
      {EXPLAIN_BINARY, "fdpreserve-explain", 2, " --repair"},
  };
  for (const char* example : {"walkthrough.txt", "orders.txt"}) {
    for (const Command& c : commands) {
      SCOPED_TRACE(std::string(c.name) + c.arguments + " on " + example);
      const std::string counted = (dir / "allocations").string();
      const Outcome clean =
          runWith(c, example, "FDPRESERVE_ALLOCATIONS=" + quote(counted));
      const std::string report = slurp(dir / "report");
      const long total = std::strtol(slurp(counted).c_str(), nullptr, 10);
      ASSERT_GT(total, 0) << "the shim counted nothing";
      ASSERT_TRUE(clean.status == 0 || clean.status == 1) << clean.err;
      const std::string oom = std::string(c.name) + ": out of memory\n";
      int failed = 0;
      for (long n = 1; n <= total; ++n) {
        for (const char* mode :
             {"FDPRESERVE_FAIL_AT=", "FDPRESERVE_FAIL_FROM="}) {
          const Outcome o = runWith(c, example, mode + std::to_string(n));
          if (o.status == c.troubleStatus) {
            ASSERT_EQ(o.err, oom) << mode << n;
            ++failed;
            continue;
          }
          ASSERT_EQ(o.status, clean.status) << mode << n << ": " << o.err;
          ASSERT_EQ(o.out, clean.out) << mode << n;
          ASSERT_EQ(o.err, "") << mode << n;
          if (c.arguments == "REPORT") {
            ASSERT_EQ(slurp(dir / "report"), report) << mode << n;
          }
        }
      }
      // Most failures must end the run; one that does not was not needed.
      EXPECT_GT(failed, total) << "of " << 2 * total << " runs";
    }
  }
}

}  // namespace
