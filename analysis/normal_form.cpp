#include "analysis/normal_form.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "analysis/fd_closure.h"
#include "analysis/marks.h"
#include "analysis/projection.h"
#include "analysis/relation_tests.h"

namespace {

// Decides what it can of d's normal form, d's keys and projection given.
void classify(ComponentDesign& d, std::span<const int> attributes,
              FdClosure& closure, RelationScratch& scratch, Budget& budget) {
  RelationTests t(attributes, closure, scratch, budget);
  Marks& prime = scratch.member;
  prime.clear();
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
  // With the whole projection, an attribute on none of its right sides is
  // in every superkey: a left side that lacks one is none, without a
  // closure.
  Marks& core = scratch.core;
  core.clear();
  std::size_t coreSize = 0;
  if (d.projectedComplete) {
    for (const IdDependency& p : d.projected) {
      for (int a : p.right) core.set(a);
    }
    for (int a : attributes) coreSize += core.has(a) ? 0 : 1;
    for (const IdDependency& p : d.projected) {
      for (int a : p.right) core.unset(a);
    }
    for (int a : attributes) core.set(a);
    for (const IdDependency& p : d.projected) {
      for (int a : p.right) core.unset(a);
    }
  }
  auto lacksCore = [&](const std::vector<int>& x) {
    if (!d.projectedComplete) return false;
    std::size_t held = 0;
    for (int a : x) held += core.has(a) ? 1 : 0;
    return held < coreSize;
  };
  for (const IdDependency& p : d.projected) {
    if (!lacksCore(p.left) && t.superkey(p.left)) continue;
    if (t.out()) {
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
  bool secondScanned = !t.out() && d.keys.complete;
  // A projected dependency from a proper part of a key to an attribute that
  // is not prime breaks it at once, with no closure.
  Marks& inKey = scratch.core;
  for (const std::vector<int>& key : d.keys.keys) {
    if (!d.keys.complete || secondBreak) break;
    inKey.clear();
    for (int a : key) inKey.set(a);
    for (const IdDependency& p : d.projected) {
      if (p.left.size() >= key.size() ||
          !std::all_of(p.left.begin(), p.left.end(),
                       [&](int a) { return inKey.has(a); })) {
        continue;
      }
      for (int a : p.right) {
        if (nonprime(a)) {
          secondBreak = IdDependency{p.left, {a}};
          break;
        }
      }
      if (secondBreak) break;
    }
  }
  std::vector<int> part;
  for (const std::vector<int>& key : d.keys.keys) {
    if (!d.keys.complete || t.out() || secondBreak) break;
    for (std::size_t k = 0; k < key.size() && !secondBreak; ++k) {
      part = key;
      part.erase(part.begin() + static_cast<std::ptrdiff_t>(k));
      if (!t.close(part)) break;
      for (int a : t.closure().members()) {
        if (t.inside(a) && nonprime(a)) {
          secondBreak = IdDependency{part, {a}};
          break;
        }
      }
    }
  }
  if (t.out()) secondScanned = false;
  if (secondBreak) {
    // The smallest part that still derives it, for a plain witness.
    std::vector<int>& x = secondBreak->left;
    const int a = secondBreak->right[0];
    std::vector<int> smaller;
    for (std::size_t k = x.size(); k-- > 0;) {
      smaller = x;
      smaller.erase(smaller.begin() + static_cast<std::ptrdiff_t>(k));
      if (!t.derives(smaller, a)) {
        if (t.out()) break;
        continue;
      }
      x.swap(smaller);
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
                         std::span<const IdDependency> f, FdClosure& closure,
                         RelationScratch& scratch, std::uint64_t budgetUnits,
                         Budget& shared) {
  ComponentDesign d;
  Budget projectionBudget(budgetUnits, shared);
  Projection p =
      projectionOf(attributes, f, closure, scratch, projectionBudget);
  d.projected = std::move(p.dependencies);
  d.projectedComplete = p.complete;
  Budget keyBudget(budgetUnits, shared);
  d.keys = candidateKeys(attributes, d.projected, d.projectedComplete, closure,
                         scratch, keyBudget);
  Budget formBudget(budgetUnits, shared);
  classify(d, attributes, closure, scratch, formBudget);
  return d;
}

ComponentDesign designOf(std::span<const int> attributes,
                         std::span<const IdDependency> f, int attributeCount,
                         std::uint64_t budgetUnits) {
  FdClosure closure(f, attributeCount);
  RelationScratch scratch(attributeCount);
  Budget shared(designRunUnits(budgetUnits));
  return designOf(attributes, f, closure, scratch, budgetUnits, shared);
}
