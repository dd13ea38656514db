#include "analysis/repair.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <span>
#include <utility>

#include "analysis/adjacency.h"
#include "analysis/chase.h"
#include "analysis/closure_engine.h"
#include "analysis/marks.h"

namespace {

// A component planned so far, with the reduced left side it was added for.
struct Planned {
  std::vector<int> attributes;
  int component = -1;  // in the test
  bool dropped = false;
  bool key = false;
  std::vector<int> owners;       // the lost dependencies it was added for
  std::vector<int> determining;  // the reduced left side
};

class Planner {
 public:
  Planner(PreservationTest& test, std::vector<int> lost, bool originalLossless)
      : test(test),
        f(test.dependencies()),
        n(test.attributeIds().size()),
        original(test.componentCount()),
        engine(f, n),
        mark(n),
        target(n),
        given(n),
        asked(n),
        lost(std::move(lost)),
        originalLossless(originalLossless) {}

  Repair plan();

 private:
  std::vector<int> reduce(std::span<const int> x, std::span<const int> y);
  bool derives(std::span<const int> start, std::span<const int> y);
  std::vector<int> usedBy(int i, const PreservationTrace& trace);
  void remember(int d, std::vector<int> planned);
  bool tryDrop(int p);
  bool dropRound();
  bool lossless(bool withKey);
  std::vector<int> keyOfUniverse();

  PreservationTest& test;
  const DependencyIndex& f;
  const int n;
  const int original;  // components read, before any was added
  ClosureEngine engine;
  Marks mark;
  Marks target;
  Marks given;
  Marks asked;
  std::vector<char> keep;
  PreservationTrace trace;
  // Steps of the walk back that orders a closure of keyOfUniverse.
  static constexpr long kWalkSteps = 8192;

  std::vector<Planned> planned;
  std::vector<int> plannedOf;  // test component, from original on, to planned

  // The lost dependencies, and for each the planned components its test
  // passes through now; for each planned component, the lost dependencies
  // that passed through it at some time.
  const std::vector<int> lost;
  const bool originalLossless;
  std::vector<std::vector<int>> used;
  std::vector<std::vector<int>> usersOf;
};

// Whether the closure of start under F holds every attribute of y.
bool Planner::derives(std::span<const int> start, std::span<const int> y) {
  target.clear();
  int left = 0;
  for (int b : y) left += target.add(b);
  for (int a : start) {
    if (target.has(a)) {
      target.unset(a);
      --left;
    }
  }
  if (left == 0) return true;
  engine.close(start, [&](int a) {
    if (target.has(a)) {
      target.unset(a);
      --left;
    }
    return left > 0;
  });
  return left == 0;
}

// x less every attribute, in x's order, without which what remains still
// derives y under F.
std::vector<int> Planner::reduce(std::span<const int> x,
                                 std::span<const int> y) {
  std::vector<int> kept(x.begin(), x.end());
  std::vector<int> candidate;
  for (int a : x) {
    candidate.clear();
    for (int b : kept) {
      if (b != a) candidate.push_back(b);
    }
    if (derives(candidate, y)) kept.swap(candidate);
  }
  return kept;
}

// The planned components that the passing test of dependency i needs: those
// of the steps that lead to its right side, and those that hold what it
// derived from nothing where no original component does.
std::vector<int> Planner::usedBy(int i, const PreservationTrace& t) {
  std::vector<int> out;
  given.clear();
  for (int a : f.left(i)) given.set(a);
  t.keepNeeded(given, f.right(i), asked, keep);
  for (int s = 0; s < t.stepCount(); ++s) {
    if (keep[s] && t.component(s) >= original) {
      out.push_back(plannedOf[t.component(s) - original]);
    }
  }
  for (int a : t.fromNothing()) {
    if (!test.componentsHolding(a).empty()) continue;
    for (int p = 0; p < static_cast<int>(planned.size()); ++p) {
      const Planned& c = planned[p];
      if (!c.dropped && std::find(c.attributes.begin(), c.attributes.end(),
                                  a) != c.attributes.end()) {
        out.push_back(p);
      }
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void Planner::remember(int d, std::vector<int> through) {
  for (int p : through) usersOf[p].push_back(d);
  used[d] = std::move(through);
}

// Leaves planned component p out if every lost dependency still holds
// without it, and tells whether it did. Only the dependencies whose test
// passed through it are tested again.
bool Planner::tryDrop(int p) {
  std::vector<int> users;
  for (int d : usersOf[p]) {
    if (std::binary_search(used[d].begin(), used[d].end(), p)) {
      users.push_back(d);
    }
  }
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  // The dependencies it was added for are the likeliest to need it.
  const std::vector<int>& owners = planned[p].owners;
  std::stable_partition(users.begin(), users.end(), [&](int d) {
    return std::find(owners.begin(), owners.end(), d) != owners.end();
  });
  test.includeAdded(planned[p].component, false);
  planned[p].dropped = true;
  std::vector<std::vector<int>> again;
  for (int d : users) {
    if (!test.holdsQuickly(lost[d], trace)) {
      planned[p].dropped = false;
      test.includeAdded(planned[p].component, true);
      return false;
    }
    again.push_back(usedBy(lost[d], trace));
  }
  usersOf[p].clear();
  for (std::size_t u = 0; u < users.size(); ++u) {
    remember(users[u], std::move(again[u]));
  }
  return true;
}

// Tries to drop every planned component but the key, in the order planned,
// and tells whether any was dropped.
bool Planner::dropRound() {
  bool droppedAny = false;
  for (int p = 0; p < static_cast<int>(planned.size()); ++p) {
    if (!planned[p].dropped && !planned[p].key) droppedAny |= tryDrop(p);
  }
  return droppedAny;
}

// Whether the components that take part join losslessly, with or without
// the key.
bool Planner::lossless(bool withKey) {
  int key = -1;
  if (!withKey && !planned.empty() && planned.back().key &&
      !planned.back().dropped) {
    key = planned.back().component;
    test.includeAdded(key, false);
  }
  const bool whole = Chase(test).lossless();
  if (key != -1) test.includeAdded(key, true);
  return whole;
}

// A candidate key of the universe of the components kept: the universe less
// every attribute, in the order met, that the rest still determines.
std::vector<int> Planner::keyOfUniverse() {
  std::vector<int> universe;
  mark.clear();
  auto collect = [&](std::span<const int> r) {
    for (int a : r) {
      if (mark.add(a)) universe.push_back(a);
    }
  };
  for (int j = 0; j < original; ++j) collect(test.attributesOf(j));
  for (const Planned& p : planned) {
    if (!p.dropped) collect(test.attributesOf(p.component));
  }
  // mark now holds the key, which starts as the whole universe. An
  // attribute that one dependency derives from the rest of the key at once
  // needs no closure.
  Adjacency derivers(n, [&](auto&& emit) {
    for (int i = 0; i < f.size(); ++i) {
      for (int b : f.right(i)) emit(b, i);
    }
  });
  std::vector<int> rest;
  std::vector<int> walk;
  for (int a : universe) {
    bool direct = false;
    for (int i : derivers[a]) {
      std::span<const int> x = f.left(i);
      direct = std::all_of(x.begin(), x.end(),
                           [&](int b) { return b != a && mark.has(b); });
      if (direct) break;
    }
    if (direct) {
      mark.unset(a);
      continue;
    }
    if (derivers[a].empty()) continue;  // nothing derives it
    // The closure of the rest of the key, its attributes nearest a first:
    // those found by a short walk back from a through the dependencies that
    // derive it. What they derive is taken up before the rest.
    rest.clear();
    walk.assign(1, a);
    given.clear();
    given.set(a);
    long steps = kWalkSteps;
    for (std::size_t k = 0; k < walk.size() && steps > 0; ++k) {
      for (int i : derivers[walk[k]]) {
        for (int b : f.left(i)) {
          --steps;
          if (!given.add(b)) continue;
          walk.push_back(b);
          if (mark.has(b)) rest.push_back(b);
        }
      }
    }
    for (int b : universe) {
      if (mark.has(b) && !given.has(b)) rest.push_back(b);
    }
    bool derived = false;
    engine.closeDerivedFirst(rest, [&](int b) {
      derived = b == a;
      return !derived;
    });
    if (derived) mark.unset(a);
  }
  std::vector<int> key;
  for (int a : universe) {
    if (mark.has(a)) key.push_back(a);
  }
  return key;
}

Repair Planner::plan() {
  Repair repair;
  repair.originalLossless = originalLossless;
  used.resize(lost.size());
  repair.originalPreserving = lost.empty();

  std::map<std::vector<int>, int> byLeft;  // reduced X, sorted, to planned
  std::vector<int> missing;
  for (int d = 0; d < static_cast<int>(lost.size()); ++d) {
    const int i = lost[d];
    if (test.holdsQuickly(i, trace)) {
      std::vector<int> through = usedBy(i, trace);
      usersOf.resize(planned.size());
      remember(d, std::move(through));
      continue;
    }
    mark.clear();
    for (int a : trace.reached()) mark.set(a);
    missing.clear();
    for (int b : f.right(i)) {
      if (!mark.has(b)) missing.push_back(b);
    }
    std::vector<int> left = reduce(f.left(i), missing);
    std::vector<int> sortedLeft = left;
    std::sort(sortedLeft.begin(), sortedLeft.end());

    auto found = byLeft.find(sortedLeft);
    int p;
    if (found == byLeft.end()) {
      p = static_cast<int>(planned.size());
      byLeft.emplace(std::move(sortedLeft), p);
      planned.push_back({});
      planned[p].attributes = left;
      planned[p].determining = left;
      planned[p].attributes.insert(planned[p].attributes.end(), missing.begin(),
                                   missing.end());
    } else {
      // The merged component replaces the one it grows from in the test;
      // it holds that one, so every test that passed through it still does.
      p = found->second;
      test.includeAdded(planned[p].component, false);
      mark.clear();
      for (int a : planned[p].attributes) mark.set(a);
      for (int b : missing) {
        if (mark.add(b)) planned[p].attributes.push_back(b);
      }
    }
    planned[p].owners.push_back(d);
    // Its reduced left side derives the rest of it.
    planned[p].component =
        test.addComponent(planned[p].attributes, planned[p].determining);
    plannedOf.resize(planned[p].component - original + 1, -1);
    plannedOf[planned[p].component - original] = p;
    usersOf.resize(planned.size());

    [[maybe_unused]] const bool mended = test.holdsQuickly(i, trace);
    assert(mended);
    remember(d, usedBy(i, trace));
  }
  usersOf.resize(planned.size());

  dropRound();
  // Without an added component the tableau is the original one.
  const bool anyKept = std::any_of(planned.begin(), planned.end(),
                                   [](const Planned& p) { return !p.dropped; });
  bool whole = anyKept ? lossless(false) : originalLossless;
  if (!whole && test.componentCount() > 0) {
    std::vector<int> key = keyOfUniverse();
    if (!key.empty()) {
      Planned k;
      k.attributes = key;
      k.key = true;
      k.component = test.addComponent(key, key);
      plannedOf.resize(k.component - original + 1, -1);
      plannedOf[k.component - original] = static_cast<int>(planned.size());
      planned.push_back(std::move(k));
      usersOf.resize(planned.size());
      // The key may make some of the others unnecessary; without them the
      // key may be unnecessary in turn.
      if (dropRound() && lossless(false)) {
        tryDrop(static_cast<int>(planned.size()) - 1);
      }
      whole = lossless(true);
    }
  }

  mark.clear();
  for (int j = 0; j < original; ++j) {
    for (int a : test.attributesOf(j)) mark.set(a);
  }
  // The dependencies each planned component mends, in F's order.
  std::vector<std::vector<int>> mends(planned.size());
  for (int d = 0; d < static_cast<int>(lost.size()); ++d) {
    for (int p : used[d]) mends[p].push_back(lost[d]);
  }
  for (int p = 0; p < static_cast<int>(planned.size()); ++p) {
    if (planned[p].dropped) continue;
    AddedComponent c;
    c.attributes = planned[p].attributes;
    c.component = planned[p].component;
    for (int a : c.attributes) {
      if (mark.add(a)) repair.newAttributes.push_back(a);
    }
    if (planned[p].key) repair.keyAdded = true;
    c.mends = std::move(mends[p]);
    repair.added.push_back(std::move(c));
  }
  repair.lossless = whole;
  return repair;
}

}  // namespace

Repair planRepair(PreservationTest& test) {
  std::vector<int> lost;
  for (int i = 0; i < test.dependencies().size(); ++i) {
    if (!test.holds(i)) lost.push_back(i);
  }
  const bool lossless = Chase(test).lossless();
  return Planner(test, std::move(lost), lossless).plan();
}

Repair planRepair(PreservationTest& test, std::span<const int> lost,
                  bool originalLossless) {
  assert(std::is_sorted(lost.begin(), lost.end()));
  return Planner(test, std::vector<int>(lost.begin(), lost.end()),
                 originalLossless)
      .plan();
}
