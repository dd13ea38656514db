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

  // A budget of units whose every spending is drawn from shared as well:
  // it runs out when either does. shared must outlive it.
  Budget(std::uint64_t units, Budget& shared) : limit(units), parent(&shared) {}

  // Spends n units. False once the budget (or the one it shares) is spent,
  // and from then on: the work that asked stops there.
  bool spend(std::uint64_t n = 1) {
    if (exhausted) return false;
    if (parent != nullptr && !parent->spend(n)) {
      used = limit;
      exhausted = true;
      return false;
    }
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
  Budget* parent = nullptr;  // not owned; may be null
};

// The units that the design questions of one run (the keys, projections
// and normal forms of all its components) share on top of each question's
// own budgetUnits: sixteen questions' worth, so that many components cannot
// multiply the work.
inline std::uint64_t designRunUnits(std::uint64_t budgetUnits) {
  constexpr std::uint64_t kQuestions = 16;
  return budgetUnits > UINT64_MAX / kQuestions ? UINT64_MAX
                                               : budgetUnits * kQuestions;
}

#endif  // FDPRESERVE_ANALYSIS_BUDGET_H_
