/*
 * Tests attribute sets against one relation by closures that are charged to the budget after they
 * run. Once a charge fails, exhausted stays set and later tests return false without a closure, so
 * false means no only while out() is false.
 */
#include "analysis/relation_tests.h"

#include <cstddef>

RelationTests::RelationTests(std::span<const int> attributes,
                             FdClosure& closure, RelationScratch& scratch,
                             Budget& budget)
    : attributes(attributes),
      fd(closure),
      scratch(scratch),
      spend(budget),
      limit(closure.highestRank(attributes)) {
  scratch.inside.clear();
  for (int a : attributes) scratch.inside.set(a);
}

bool RelationTests::superkey(std::span<const int> s) {
  if (!ready()) return false;
  Marks& seen = scratch.seen;
  seen.clear();
  // Relation attributes not reached yet; seen counts a repeat once, so with three attributes and s
  // naming one of them twice this goes from 3 to 2.
  auto missing = static_cast<std::ptrdiff_t>(attributes.size());
  for (int a : s) {
    if (inside(a) && seen.add(a)) --missing;
  }
  std::uint64_t work = 1;
  if (missing > 0) {
    fd.close(
        s,
        [&](int b) {
          if (inside(b) && seen.add(b)) --missing;
          return missing > 0;
        },
        limit);
    work += fd.work();
  }
  if (!spend.spend(work)) exhausted = true;
  return !exhausted && missing == 0;
}

bool RelationTests::close(std::span<const int> s) {
  if (!ready()) return false;
  fd.close(s, limit);
  if (!spend.spend(fd.work() + 1)) exhausted = true;
  return !exhausted;
}

bool RelationTests::growToSuperkey(std::vector<int>& s) {
  if (!ready()) return false;
  std::vector<int> taken;
  // Starting from nothing also skips attributes that no left side is needed for; with A->B, the
  // superkey A, B shrinks to A.
  fd.close(std::span<const int>(), limit);
  for (int a : s) {
    if (fd.holds(a)) continue;
    taken.push_back(a);
    fd.extend(a);
  }
  if (!spend.spend(fd.work() + 1)) {
    exhausted = true;
    return false;
  }
  s = std::move(taken);
  return true;
}
