#ifndef FDPRESERVE_ANALYSIS_BUDGET_H_
#define FDPRESERVE_ANALYSIS_BUDGET_H_

#include <cstdint>

// How much work one inherently large question may do: the join's chase,
// the repair, the keys, a component's projection or normal form. Each
// question gets a budget of its own, counted in the units its algorithm
// names (cells made, closures run, candidate sets tried), so that one
// question spending its budget leaves the others theirs. A question whose
// budget runs out stops and says what it did not decide; it never guesses.
class Budget {
 public:
  // Units a question may spend unless the user asks for more or less: large
  // enough that every bundled example and benchmark family stays exact.
  static constexpr std::uint64_t kDefault = std::uint64_t{1} << 22;

  explicit Budget(std::uint64_t units = kDefault) : limit(units) {}

  // Spends n units. False once the budget is spent, and from then on:
  // the work that asked stops there.
  bool spend(std::uint64_t n = 1) {
    if (exhausted) return false;
    if (n > limit - used) {
      used = limit;
      exhausted = true;
      return false;
    }
    used += n;
    return true;
  }

  // Whether some spending was refused.
  bool spent() const { return exhausted; }
  std::uint64_t units() const { return limit; }
  std::uint64_t usedUnits() const { return used; }

 private:
  std::uint64_t limit;
  std::uint64_t used = 0;
  bool exhausted = false;
};

#endif  // FDPRESERVE_ANALYSIS_BUDGET_H_
