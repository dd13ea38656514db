#include "analysis/normal_form.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "analysis/fd_closure.h"
#include "analysis/marks.h"
#include "analysis/projection.h"

namespace {

// Superkey and derivation tests inside one relation, under f, within a
// budget.
class Tests {
 public:
  Tests(std::span<const int> attributes, std::span<const IdDependency> f,
        int attributeCount, Budget& budget)
      : attributes(attributes),
        closure(f, attributeCount),
        inside(attributeCount),
        seen(attributeCount),
        budget(budget) {
    for (int a : attributes) inside.set(a);
  }

  // Runs the closure of x; false when the budget refused it (out is set).
  bool close(std::span<const int> x) {
    closure.close(x);
    if (!budget.spend(closure.work() + 1)) out = true;
    return !out;
  }

  // Whether x is a superkey; only valid while out is not set.
  bool superkey(std::span<const int> x) {
    if (!close(x)) return false;
    return std::all_of(attributes.begin(), attributes.end(),
                       [&](int a) { return closure.holds(a); });
  }

  // Whether x derives a; only valid while out is not set.
  bool derives(std::span<const int> x, int a) {
    return close(x) && closure.holds(a);
  }

  std::span<const int> attributes;
  FdClosure closure;
  Marks inside;
  Marks seen;
  Budget& budget;
  bool out = false;
};

// Decides what it can of d's normal form, d's keys and projection given.
void classify(ComponentDesign& d, std::span<const int> attributes,
              std::span<const IdDependency> f, int attributeCount,
              Budget& budget) {
  Tests t(attributes, f, attributeCount, budget);
  Marks prime(attributeCount);
  for (const std::vector<int>& key : d.keys.keys) {
    for (int a : key) prime.set(a);
  }
  // Known not prime: in no key of a complete set.
  auto nonprime = [&](int a) { return d.keys.complete && !prime.has(a); };

  // The projected dependencies whose left side is no superkey: each breaks
  // BCNF, and one whose right side is not prime breaks 3NF too.
  std::optional<IdDependency> bcnfBreak;
  std::optional<IdDependency> thirdBreak;
  bool rightsPrime = true;
  bool bcnfScanned = true;
  for (const IdDependency& p : d.projected) {
    if (t.superkey(p.left)) continue;
    if (t.out) {
      bcnfScanned = false;
      break;
    }
    for (int a : p.right) {
      if (!bcnfBreak) bcnfBreak = IdDependency{p.left, {a}};
      if (!prime.has(a)) rightsPrime = false;
      if (!thirdBreak && nonprime(a)) thirdBreak = IdDependency{p.left, {a}};
    }
  }

  // A part of a key without one attribute that derives an attribute that is
  // not prime breaks 2NF; with every key known, none doing so proves it.
  std::optional<IdDependency> secondBreak;
  bool secondScanned = !t.out && d.keys.complete;
  std::vector<int> part;
  for (const std::vector<int>& key : d.keys.keys) {
    if (!d.keys.complete || t.out || secondBreak) break;
    for (std::size_t k = 0; k < key.size() && !secondBreak; ++k) {
      part = key;
      part.erase(part.begin() + static_cast<std::ptrdiff_t>(k));
      if (!t.close(part)) break;
      for (int a : t.closure.members()) {
        if (t.inside.has(a) && nonprime(a)) {
          secondBreak = IdDependency{part, {a}};
          break;
        }
      }
    }
  }
  if (t.out) secondScanned = false;
  if (secondBreak) {
    // The smallest part that still derives it, for a plain witness.
    std::vector<int>& x = secondBreak->left;
    const int a = secondBreak->right[0];
    std::vector<int> smaller;
    for (std::size_t k = x.size(); k-- > 0;) {
      smaller = x;
      smaller.erase(smaller.begin() + static_cast<std::ptrdiff_t>(k));
      if (!t.derives(smaller, a)) {
        if (t.out) break;
        continue;
      }
      x = smaller;
    }
  }

  const bool scanned = d.projectedComplete && bcnfScanned;
  if (scanned && !bcnfBreak) {
    d.atLeast = NormalForm::bcnf;
  } else if (scanned && rightsPrime) {
    d.atLeast = NormalForm::third;
  } else if (secondScanned && !secondBreak) {
    d.atLeast = NormalForm::second;
  } else {
    d.atLeast = NormalForm::first;
  }
  if (secondBreak) {
    d.atMost = NormalForm::first;
    d.violation = secondBreak;
  } else if (thirdBreak) {
    d.atMost = NormalForm::second;
    d.violation = thirdBreak;
  } else if (bcnfBreak) {
    d.atMost = NormalForm::third;
    d.violation = bcnfBreak;
  } else {
    d.atMost = NormalForm::bcnf;
  }
  assert(d.atLeast <= d.atMost);
  if (d.atLeast == d.atMost) d.form = d.atLeast;
}

}  // namespace

ComponentDesign designOf(std::span<const int> attributes,
                         std::span<const IdDependency> f, int attributeCount,
                         std::uint64_t budgetUnits) {
  ComponentDesign d;
  Budget projectionBudget(budgetUnits);
  Projection p = projectionOf(attributes, f, attributeCount, projectionBudget);
  d.projected = std::move(p.dependencies);
  d.projectedComplete = p.complete;
  Budget keyBudget(budgetUnits);
  d.keys = candidateKeys(attributes, f, d.projected, d.projectedComplete,
                         attributeCount, keyBudget);
  Budget formBudget(budgetUnits);
  classify(d, attributes, f, attributeCount, formBudget);
  return d;
}
