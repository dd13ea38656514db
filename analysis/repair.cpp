#include "analysis/repair.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <map>
#include <span>
#include <utility>

#include "analysis/adjacency.h"
#include "analysis/chase.h"
#include "analysis/closure_engine.h"
#include "analysis/known_reach.h"
#include "analysis/left_reduction.h"
#include "analysis/marks.h"
#include "analysis/sort_below.h"

namespace {

// Sorts the list and leaves each number in it once.
void sortUnique(std::vector<int>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

// A component planned so far, with the reduced left side it was added for.
struct Planned {
  std::vector<int> attributes;
  int component = -1;  // in the test
  bool dropped = false;
  bool key = false;
  std::vector<int> owners;       // the lost dependencies it was added for
  std::vector<int> determining;  // the reduced left side
};

// A traced test with, by attribute, the step that gained it, so that the
// steps that lead to an attribute are found by a walk back from it; and by
// step, whether a walk took it, and whether it takes its planned component
// up from less than the part that determines it (-1 while not known).
struct WalkableTrace {
  explicit WalkableTrace(int n) : inZ(n), stepOf(n, -1) {}

  ClosureTrace trace;
  Marks inZ;
  std::vector<int> stepOf;
  std::vector<int> gained;  // the attributes that stepOf gives a step
  std::vector<char> taken;
  std::vector<int> takenList;
  std::vector<signed char> partial;
  // The planned components that hold what Z derived from nothing where no
  // original component does, which every derivation through it needs.
  std::vector<int> nothing;

  void untake() {
    for (int s : takenList) taken[s] = 0;
    takenList.clear();
  }
};

class Planner {
 public:
  Planner(ProjectedClosure& test, Components& components, std::vector<int> lost,
          bool originalLossless, std::uint64_t budgetUnits,
          std::size_t mostReachBytes)
      : test(test),
        components(components),
        f(test.dependencies()),
        n(test.attributeCount()),
        original(test.componentCount()),
        engine(f, n),
        // A test from one attribute asks the closures of single attributes
        // that the preservation test keeps first.
        reduction(
            f, n, test.hashKey(),
            [&test](int a, int b) { return test.singleClosureHolds(a, b); }),
        budget(budgetUnits),
        mark(n),
        target(n),
        given(n),
        asked(n),
        lost(std::move(lost)),
        originalLossless(originalLossless),
        known(n, mostReachBytes),
        walkable{WalkableTrace(n), WalkableTrace(n)} {}

  Repair plan();

 private:
  // The planned components that a passing test needs, and those of them it
  // takes up from less than their determining part: both ascending as
  // usedBy gives them, in any order and with repeats as derive gathers
  // them.
  struct Uses {
    std::vector<int> through;
    std::vector<int> partial;
  };
  Uses usedBy(std::span<const int> x, std::span<const int> y,
              const ClosureTrace& t);
  Uses usedBy(int i, const ClosureTrace& t);
  void countFromNothing(int p, std::size_t newAttributes);
  Uses usedFromNothing(std::span<const int> x);
  template <typename Add>
  void forEachEntry(int d, const Uses& uses, Add&& add);
  void remember(int d, const Uses& uses);
  void renew(int d, const Uses& uses);
  void widen(int d, const Uses& uses);
  void growLists();
  void growMarks();
  void sortUsers(int p);
  int userEntry(int p, int d);
  void currentUsers(int p, std::vector<int>& out);
  std::vector<int> mendedBy(int p);
  void chooseHub();
  void listKnowing(std::span<const int> x);
  int supplier(int b) const;
  bool heldByKnown(int i);
  void learn(int i, const ClosureTrace& t);
  void index(WalkableTrace& t);
  void derive(WalkableTrace& t, int b, Uses& uses);
  void settleKnown();
  bool tryDrop(int p);
  bool dropRound();
  bool lossless(bool withKey);
  std::vector<int> keyOfUniverse();

  ProjectedClosure& test;
  Components& components;  // those test works with, which the plan adds to
  const DependencyIndex& f;
  const int n;
  const int original;  // components read, before any was added
  ClosureEngine engine;
  LeftReduction reduction;
  Budget budget;  // closures
  bool complete = true;
  Marks mark;
  Marks target;
  Marks given;
  Marks asked;
  std::vector<char> keep;
  ClosureTrace trace;
  // Steps of the walk back that orders a closure of keyOfUniverse.
  static constexpr long kWalkSteps = 256;

  std::vector<Planned> planned;
  std::vector<int> plannedOf;  // test component, from original on, to planned

  // The lost dependencies, and for each planned component its users: the
  // lost dependencies whose test passes through it now, each as the entry
  // 2 d + 1 when the test takes it up from less than its determining part
  // (in Uses::partial) and 2 d otherwise. A test replaced in a drop round
  // gives its dependency a new version, and its entries then go to the
  // renewed lists with that version: an entry counts while its dependency
  // has its version (0 for usersOf), so an old test's entries stop counting
  // without being looked for, and are left out the next time their list is
  // sorted. A component's lists are sorted by entry, each dependency once,
  // unless its unsorted mark is set (entries came out of order or again,
  // from settleKnown or a drop round): a dependency then takes part up
  // from less if any of its entries says so. The lists take an int for
  // each pair of a lost dependency and a planned component its derivation
  // passes through, and become the mends, which hold as much.
  // A renewed entry, with its version: sorted as pairs, which on current
  // entries is by entry.
  using Renewed = std::pair<int, int>;
  const std::vector<int> lost;
  const bool originalLossless;
  std::vector<std::vector<int>> usersOf;
  std::vector<std::vector<Renewed>> renewedOf;
  std::vector<char> unsorted;
  std::vector<int> version;  // by lost dependency
  std::vector<int> users;    // scratch entries of one component
  std::vector<int> sorting;  // scratch for sorting them
  Marks inThrough;           // by planned component
  Marks inPartial;

  // By planned component: how many of its attributes follow from nothing
  // and lie in no original component, while it is planned and none is
  // dropped; and scratch counts of those among a left side.
  std::vector<int> fromNothing;
  std::vector<int> inLeftSide;

  // What tests have reached of the closures of single attributes, while
  // the plan only adds components (a merged component holds the one it
  // replaces), so that the closures only grow. A lost dependency each
  // attribute of whose Y lies in X or in what is known of the closure of
  // one of the first kMostSuppliers attributes of X that know anything (in
  // knowing) holds without a test, and waits in pending until every
  // component is planned, when settleKnown finds the components it needs.
  // The closure of an attribute that reaches the hub holds the hub's
  // closure, which learns from every test whose X lies in it.
  static constexpr std::size_t kMostSuppliers = 8;
  KnownReach known;
  int hub = -1;
  std::vector<int> knowing;
  std::vector<int> pending;
  // The hub's closure and a test from an attribute that supplies part of a
  // Y, to walk back through; what a test asks for, once each.
  WalkableTrace walkable[2];
  std::vector<int> walk;
  std::vector<int> wanted;
};

// The planned components that the passing test of x -> y needs, in
// through: those of the steps that lead to y, and those that hold what it
// derived from nothing where no original component does. Those of them
// that it does not take up from their whole determining part also go into
// partial.
Planner::Uses Planner::usedBy(std::span<const int> x, std::span<const int> y,
                              const ClosureTrace& t) {
  Uses uses;
  std::vector<int>& out = uses.through;
  std::vector<int>& partial = uses.partial;
  given.clear();
  for (int a : x) given.set(a);
  t.keepNeeded(given, y, asked, keep);
  for (int s = 0; s < t.stepCount(); ++s) {
    if (!keep[s] || t.component(s) < original) continue;
    const int p = plannedOf[t.component(s) - original];
    out.push_back(p);
    mark.clear();
    for (int a : t.from(s)) mark.set(a);
    const std::vector<int>& part = planned[p].determining;
    if (part.empty() || !std::all_of(part.begin(), part.end(),
                                     [&](int a) { return mark.has(a); })) {
      partial.push_back(p);
    }
  }
  // The attributes derived from nothing that no component holds are
  // marked, and each planned component is looked through once.
  mark.clear();
  bool anyUnheld = false;
  for (int a : t.fromNothing()) {
    if (!test.componentsHolding(a).empty()) continue;
    mark.set(a);
    anyUnheld = true;
  }
  for (int p = 0; anyUnheld && p < static_cast<int>(planned.size()); ++p) {
    const Planned& c = planned[p];
    if (!c.dropped && std::any_of(c.attributes.begin(), c.attributes.end(),
                                  [&](int a) { return mark.has(a); })) {
      out.push_back(p);
      partial.push_back(p);
    }
  }
  sortUnique(out);
  sortUnique(partial);
  return uses;
}

// Counts the attributes of planned component p from the given one on, which
// have just been planned, that follow from nothing and that no original
// component holds.
void Planner::countFromNothing(int p, std::size_t newAttributes) {
  if (fromNothing.size() < planned.size()) fromNothing.resize(planned.size());
  std::span<const int> attributes = planned[p].attributes;
  for (int a : attributes.subspan(attributes.size() - newAttributes)) {
    fromNothing[p] +=
        test.followsFromNothing(a) && test.componentsHolding(a).empty();
  }
}

// usedBy for a test of x -> y that derivesFromNothing: its trace is x and
// what follows from nothing with no step, so the planned components it
// needs are those that hold an attribute outside x that follows from
// nothing and that no original component holds. Only while nothing planned
// is dropped, when every planned component is included. O(planned + the
// added components holding an attribute of x).
Planner::Uses Planner::usedFromNothing(std::span<const int> x) {
  inLeftSide.assign(planned.size(), 0);
  for (int a : x) {
    if (!test.followsFromNothing(a) || !test.componentsHolding(a).empty()) {
      continue;
    }
    for (int k : components.addedHolding(a)) {
      ++inLeftSide[plannedOf[k - original]];
    }
  }
  Uses uses;
  for (int p = 0; p < static_cast<int>(planned.size()); ++p) {
    assert(!planned[p].dropped);
    if (fromNothing[p] > inLeftSide[p]) uses.through.push_back(p);
  }
  uses.partial = uses.through;
  return uses;
}

Planner::Uses Planner::usedBy(int i, const ClosureTrace& t) {
  return usedBy(f.left(i), f.right(i), t);
}

// Calls add(p, entry) once for each planned component p that uses passes
// through, with the entry of lost dependency d in p's users; uses' lists
// may be in any order and repeat. O(|uses.through| + |uses.partial|).
template <typename Add>
void Planner::forEachEntry(int d, const Uses& uses, Add&& add) {
  inPartial.clear();
  for (int p : uses.partial) inPartial.set(p);
  inThrough.clear();
  for (int p : uses.through) {
    if (inThrough.add(p)) add(p, 2 * d + (inPartial.has(p) ? 1 : 0));
  }
}

// Makes uses the users of the first test of lost dependency d, during the
// plan, when each dependency gets one: O(|uses|).
void Planner::remember(int d, const Uses& uses) {
  forEachEntry(d, uses, [&](int p, int entry) {
    std::vector<int>& list = usersOf[p];
    if (!list.empty() && list.back() / 2 >= d) unsorted[p] = 1;
    list.push_back(entry);
  });
}

// Replaces the users of lost dependency d by uses, those of a new test of
// it: its entries so far stop counting. O(|uses|).
void Planner::renew(int d, const Uses& uses) {
  const int now = ++version[d];
  forEachEntry(d, uses, [&](int p, int entry) {
    renewedOf[p].push_back({entry, now});
    unsorted[p] = 1;
  });
}

// Adds uses to the users of lost dependency d, whose test now also passes
// through them. O(|uses|).
void Planner::widen(int d, const Uses& uses) {
  forEachEntry(d, uses, [&](int p, int entry) {
    if (version[d] == 0) {
      usersOf[p].push_back(entry);
    } else {
      renewedOf[p].push_back({entry, version[d]});
    }
    unsorted[p] = 1;
  });
}

// Gives every planned component its lists of users.
void Planner::growLists() {
  usersOf.resize(planned.size());
  renewedOf.resize(planned.size());
  unsorted.resize(planned.size());
  growMarks();
}

// Gives every planned component room in the marks of forEachEntry.
void Planner::growMarks() {
  inThrough.grow(static_cast<int>(planned.size()));
  inPartial.grow(static_cast<int>(planned.size()));
}

// Sorts the users of planned component p, each dependency once, and leaves
// out the entries that stopped counting, or does nothing when they are
// sorted already: O(k) for the k entries of usersOf[p] (sortBelow), and
// O(r log r) for the r of renewedOf[p].
void Planner::sortUsers(int p) {
  if (!unsorted[p]) return;
  unsorted[p] = 0;
  std::vector<int>& list = usersOf[p];
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](int e) { return version[e / 2] != 0; }),
             list.end());
  sortBelow(list, 2 * static_cast<int>(lost.size()), sorting);
  // The entries of one dependency lie side by side; the partial one, if
  // any, is last.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (kept > 0 && list[kept - 1] / 2 == list[k] / 2) {
      list[kept - 1] = list[k];
    } else {
      list[kept++] = list[k];
    }
  }
  list.resize(kept);
  std::vector<Renewed>& renewed = renewedOf[p];
  renewed.erase(std::remove_if(renewed.begin(), renewed.end(),
                               [&](const Renewed& r) {
                                 return version[r.first / 2] != r.second;
                               }),
                renewed.end());
  std::sort(renewed.begin(), renewed.end());
  kept = 0;
  for (std::size_t k = 0; k < renewed.size(); ++k) {
    if (kept > 0 && renewed[kept - 1].first / 2 == renewed[k].first / 2) {
      renewed[kept - 1] = renewed[k];
    } else {
      renewed[kept++] = renewed[k];
    }
  }
  renewed.resize(kept);
}

// The entry of lost dependency d among the users of planned component p,
// whose users are sorted, or -1 when d is not one of them: a binary search.
int Planner::userEntry(int p, int d) {
  assert(!unsorted[p]);
  if (version[d] == 0) {
    const std::vector<int>& list = usersOf[p];
    auto at = std::lower_bound(list.begin(), list.end(), 2 * d);
    return at != list.end() && *at / 2 == d ? *at : -1;
  }
  const std::vector<Renewed>& renewed = renewedOf[p];
  auto at = std::lower_bound(
      renewed.begin(), renewed.end(), 2 * d,
      [](const Renewed& r, int entry) { return r.first < entry; });
  return at != renewed.end() && at->first / 2 == d && at->second == version[d]
             ? at->first
             : -1;
}

// Puts into out the entries of the users of planned component p, whose
// users are sorted, ascending: O(k) for the k entries of its lists.
void Planner::currentUsers(int p, std::vector<int>& out) {
  assert(!unsorted[p]);
  out.clear();
  const std::vector<int>& list = usersOf[p];
  const std::vector<Renewed>& renewed = renewedOf[p];
  std::size_t r = 0;
  auto takeRenewed = [&](int below) {
    for (; r < renewed.size() && renewed[r].first < below; ++r) {
      if (version[renewed[r].first / 2] == renewed[r].second) {
        out.push_back(renewed[r].first);
      }
    }
  };
  for (int e : list) {
    if (version[e / 2] != 0) continue;
    takeRenewed(e);
    out.push_back(e);
  }
  takeRenewed(std::numeric_limits<int>::max());
}

// The dependencies, as positions in F, ascending, that planned component p
// mends: those whose test passes through it. Its lists of users are given
// up; without renewed ones the list of users becomes the one returned.
// O(k + r log r) for the k entries of usersOf[p] and the r of renewedOf[p].
std::vector<int> Planner::mendedBy(int p) {
  sortUsers(p);
  std::vector<int> mends;
  if (renewedOf[p].empty()) {
    mends = std::move(usersOf[p]);
    mends.erase(std::remove_if(mends.begin(), mends.end(),
                               [&](int e) { return version[e / 2] != 0; }),
                mends.end());
  } else {
    currentUsers(p, mends);
    usersOf[p] = std::vector<int>();
  }
  renewedOf[p] = std::vector<Renewed>();
  for (int& e : mends) e = lost[e / 2];
  return mends;
}

// The hub: of the attributes alone on the left of a lost dependency, whose
// tests begin what is known of it, one that the most components read
// hold, which tests from elsewhere meet soonest. None without such a
// dependency or component.
void Planner::chooseHub() {
  std::size_t holders = 0;
  for (int i : lost) {
    if (f.leftCount(i) != 1) continue;
    const int a = f.left(i)[0];
    const std::size_t count = test.componentsHolding(a).size();
    if (count > holders || (count == holders && hub != -1 && a < hub)) {
      holders = count;
      hub = a;
    }
  }
  if (holders == 0) hub = -1;
}

// Puts into knowing the first kMostSuppliers attributes of x that know
// something of their closure.
void Planner::listKnowing(std::span<const int> x) {
  knowing.clear();
  for (std::size_t k = 0; k < x.size() && knowing.size() < kMostSuppliers;
       ++k) {
    if (known.knows(x[k])) knowing.push_back(x[k]);
  }
}

// The first attribute in knowing whose closure is known to hold b, itself
// or through the hub, or -1.
int Planner::supplier(int b) const {
  const bool viaHub = hub != -1 && known.has(hub, b);
  for (int a : knowing) {
    if (known.has(a, b) || (viaHub && known.has(a, hub))) return a;
  }
  return -1;
}

// Whether what is known of the closures of the attributes of X shows that
// dependency i holds: O(|X| + kMostSuppliers |Y|).
bool Planner::heldByKnown(int i) {
  std::span<const int> x = f.left(i);
  listKnowing(x);
  if (knowing.empty()) return false;
  given.clear();
  for (int a : x) given.set(a);
  std::span<const int> y = f.right(i);
  return std::all_of(y.begin(), y.end(),
                     [&](int b) { return given.has(b) || supplier(b) != -1; });
}

// Adds what a test of dependency i reached, in the closure of X, to what
// is known of the closure of X's attribute when it has one, and of the
// hub's when that is known to hold X.
void Planner::learn(int i, const ClosureTrace& t) {
  std::span<const int> x = f.left(i);
  if (x.size() == 1) known.add(x[0], t.reached());
  if (hub == -1 || (x.size() == 1 && x[0] == hub)) return;
  if (std::all_of(x.begin(), x.end(),
                  [&](int a) { return a == hub || known.has(hub, a); })) {
    known.add(hub, t.reached());
  }
}

// Indexes t, whose trace has just been filled, in place of the one before,
// and finds its nothing as usedBy does.
void Planner::index(WalkableTrace& t) {
  for (int b : t.gained) t.stepOf[b] = -1;
  t.gained.clear();
  t.inZ.clear();
  for (int b : t.trace.reached()) t.inZ.set(b);
  for (int s = 0; s < t.trace.stepCount(); ++s) {
    for (int b : t.trace.gains(s)) {
      t.stepOf[b] = s;
      t.gained.push_back(b);
    }
  }
  t.taken.assign(t.trace.stepCount(), 0);
  t.takenList.clear();
  t.partial.assign(t.trace.stepCount(), -1);
  t.nothing.clear();
  mark.clear();
  bool anyUnheld = false;
  for (int a : t.trace.fromNothing()) {
    if (!test.componentsHolding(a).empty()) continue;
    mark.set(a);
    anyUnheld = true;
  }
  for (int p = 0; anyUnheld && p < static_cast<int>(planned.size()); ++p) {
    const std::vector<int>& r = planned[p].attributes;
    if (std::any_of(r.begin(), r.end(), [&](int a) { return mark.has(a); })) {
      t.nothing.push_back(p);
    }
  }
}

// Adds to uses the planned components of the steps of t that lead to b,
// and to its partial those taken up from less than their determining part,
// as usedBy does: walking back from b, the step that gained an attribute
// asked for is taken, and its from is asked for in turn, but what given
// holds. These are the steps that keepNeeded keeps for b, found in the size
// of what they take up rather than of the whole trace. A step stays taken,
// and is not counted again, until t.untake().
void Planner::derive(WalkableTrace& t, int b, Uses& uses) {
  walk.assign(1, b);
  while (!walk.empty()) {
    const int s = t.stepOf[walk.back()];
    walk.pop_back();
    if (s == -1 || t.taken[s]) continue;
    t.taken[s] = 1;
    t.takenList.push_back(s);
    std::span<const int> from = t.trace.from(s);
    for (int a : from) {
      if (!given.has(a)) walk.push_back(a);
    }
    if (t.trace.component(s) < original) continue;
    const int p = plannedOf[t.trace.component(s) - original];
    uses.through.push_back(p);
    if (t.partial[s] == -1) {
      mark.clear();
      for (int a : from) mark.set(a);
      const std::vector<int>& part = planned[p].determining;
      t.partial[s] =
          part.empty() || !std::all_of(part.begin(), part.end(),
                                       [&](int a) { return mark.has(a); });
    }
    if (t.partial[s]) uses.partial.push_back(p);
  }
}

// Finds, now that every component is planned, the planned components that
// the pending dependencies need. Each attribute a that supplies part of
// their Ys is tested against all that it supplies; a walk back through
// that test's trace from each attribute of a dependency's Y that a
// supplies gives the components. When the hub's closure, taken once, holds
// all that a supplies, the test also ends once it meets the hub (mostly
// far sooner on a large closure that the hub lies early in), and what it
// has not reached is walked back to through the hub's closure and then
// from the hub through the test.
void Planner::settleKnown() {
  // Each attribute of a pending dependency's Y outside X, with the
  // attribute that supplies it, in the order of the dependencies and of
  // their Ys; then by supplier, in that order within each.
  // The supplier lies in X; other is the rest of X when that is one
  // attribute, -1 when it is none and -2 when it is more, so that X is
  // read again, in the order of the suppliers, only when it is long.
  struct Supply {
    int supplier;
    int d;
    int b;
    int other;
  };
  std::vector<Supply> supplies;
  // What the attributes found so far give of a dependency that more than
  // one supplies, with how many are still to come.
  std::map<int, std::pair<int, Uses>> shared;
  for (int d : pending) {
    std::span<const int> x = f.left(lost[d]);
    listKnowing(x);
    given.clear();
    for (int a : x) given.set(a);
    const std::size_t first = supplies.size();
    int suppliers = 0;
    for (int b : f.right(lost[d])) {
      if (given.has(b)) continue;
      const int a = supplier(b);
      assert(a != -1);
      bool listed = false;
      for (std::size_t k = first; k < supplies.size() && !listed; ++k) {
        listed = supplies[k].supplier == a;
      }
      suppliers += listed ? 0 : 1;
      const int other = x.size() == 1  ? -1
                        : x.size() > 2 ? -2
                        : x[0] == a    ? x[1]
                                       : x[0];
      supplies.push_back({a, d, b, other});
    }
    if (suppliers > 1) shared[d].first = suppliers;
  }
  {
    // A counting sort by supplier keeps the order within each.
    std::vector<std::size_t> start(n + 1, 0);
    for (const Supply& s : supplies) ++start[s.supplier + 1];
    for (int a = 0; a < n; ++a) start[a + 1] += start[a];
    std::vector<Supply> sorted(supplies.size());
    for (const Supply& s : supplies) sorted[start[s.supplier]++] = s;
    supplies = std::move(sorted);
  }
  WalkableTrace& hubs = walkable[0];
  WalkableTrace& own = walkable[1];
  if (hub != -1 && !supplies.empty()) {
    test.closeQuickly(std::span<const int>(&hub, 1), hubs.trace);
    index(hubs);
  }
  Uses toHub;
  Uses uses;
  for (std::size_t k = 0; k < supplies.size();) {
    const int a = supplies[k].supplier;
    wanted.clear();
    asked.clear();
    bool hubHoldsAll = hub != -1 && a != hub;
    std::size_t end = k;
    for (; end < supplies.size() && supplies[end].supplier == a; ++end) {
      const int b = supplies[end].b;
      if (!asked.add(b)) continue;
      wanted.push_back(b);
      hubHoldsAll = hubHoldsAll && hubs.inZ.has(b);
    }
    // The closure of a holds what it supplies: a test that does not reach
    // it all has met the hub.
    WalkableTrace& t = a == hub ? hubs : own;
    bool metHub = false;
    if (a != hub) {
      metHub = !test.derivesQuicklyOrMeets(std::span<const int>(&a, 1), wanted,
                                           hubHoldsAll ? hub : -1, own.trace);
      index(own);
      assert(!metHub || (hubHoldsAll && own.inZ.has(hub)));
    }
    if (metHub) {
      given.clear();
      given.set(a);
      toHub = Uses();
      derive(own, hub, toHub);
      own.untake();
    }
    while (k < end) {
      const int d = supplies[k].d;
      given.clear();
      given.set(a);
      if (supplies[k].other >= 0) given.set(supplies[k].other);
      if (supplies[k].other == -2) {
        for (int x : f.left(lost[d])) given.set(x);
      }
      uses.through.clear();
      uses.partial.clear();
      bool throughHub = false;
      for (; k < end && supplies[k].d == d; ++k) {
        const int b = supplies[k].b;
        // A test that found X and Y in one component read needs none.
        if (t.inZ.has(b) || t.trace.inside() != -1) {
          derive(t, b, uses);
        } else {
          assert(metHub && hubs.inZ.has(b));
          derive(hubs, b, uses);
          throughHub = true;
        }
      }
      t.untake();
      hubs.untake();
      auto take = [&](const std::vector<int>& through,
                      const std::vector<int>& partial) {
        uses.through.insert(uses.through.end(), through.begin(), through.end());
        uses.partial.insert(uses.partial.end(), partial.begin(), partial.end());
      };
      take(t.nothing, t.nothing);
      if (throughHub) {
        take(toHub.through, toHub.partial);
        take(hubs.nothing, hubs.nothing);
      }
      auto found = shared.find(d);
      if (found == shared.end()) {
        remember(d, uses);
        continue;
      }
      // Added to what other attributes that supply the same Y found.
      auto& [left, kept] = found->second;
      kept.through.insert(kept.through.end(), uses.through.begin(),
                          uses.through.end());
      kept.partial.insert(kept.partial.end(), uses.partial.begin(),
                          uses.partial.end());
      if (--left > 0) continue;
      remember(d, kept);
      shared.erase(found);
    }
  }
  assert(shared.empty());
  pending = std::vector<int>();
}

// Leaves planned component p out if every lost dependency still holds
// without it, and tells whether it did. Only its users are tested again:
// first those it was added for, the likeliest to need it, each found among
// its sorted users by a binary search, so that a try that one of them ends
// lists no other user; then the others, ascending.
//
// Worst case: sortUsers when users were added since p's lists were last
// sorted, O(log k) for each dependency p was added for, for the k entries
// of its lists, O(k log o) to list the other users, for the o dependencies
// it was added for, and a test of each user.
bool Planner::tryDrop(int p) {
  sortUsers(p);
  // They were added in order, so the owners are ascending.
  const std::vector<int>& owners = planned[p].owners;
  assert(std::is_sorted(owners.begin(), owners.end()));
  components.include(planned[p].component, false);
  planned[p].dropped = true;
  auto keepIt = [&] {
    planned[p].dropped = false;
    components.include(planned[p].component, true);
    return false;
  };
  // The users tested again, with what their tests pass through now, and
  // those whose tests give way to the others' derivation of p.
  std::vector<std::pair<int, Uses>> again;
  std::vector<int> widened;
  for (int d : owners) {
    if (userEntry(p, d) == -1) continue;
    if (!budget.spend()) {
      complete = false;
      return keepIt();
    }
    if (!test.holdsQuicklyOrStops(lost[d], trace)) return keepIt();
    again.emplace_back(d, usedBy(lost[d], trace));
  }
  // When the others derive the whole of p from its determining part, a
  // test that took p up from that part holds without p too: that step can
  // give way to the others' derivation. Only the tests that took up part
  // of p from less are run again. That is asked once the owners hold.
  bool askedOthers = false;
  bool others = false;
  const std::vector<int>& part = planned[p].determining;
  Uses instead;
  currentUsers(p, users);
  for (int e : users) {
    const int d = e / 2;
    if (std::binary_search(owners.begin(), owners.end(), d)) continue;
    if (!budget.spend()) {
      complete = false;
      return keepIt();
    }
    if (!askedOthers && !part.empty()) {
      askedOthers = true;
      others = test.derivesQuickly(part, planned[p].attributes, trace);
      if (others) instead = usedBy(part, planned[p].attributes, trace);
    }
    if (others && e % 2 == 0) {
      widened.push_back(d);
      continue;
    }
    if (!test.holdsQuicklyOrStops(lost[d], trace)) return keepIt();
    again.emplace_back(d, usedBy(lost[d], trace));
  }
  usersOf[p] = std::vector<int>();
  renewedOf[p] = std::vector<Renewed>();
  for (const auto& [d, uses] : again) renew(d, uses);
  for (int d : widened) widen(d, instead);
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
    components.include(key, false);
  }
  const bool whole = Chase(test, Budget(budget.units())).lossless();
  if (key != -1) components.include(key, true);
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
  // The attributes that nothing derives stay in the key, and so does every
  // attribute kept: the closure of those, which grows as the key is found,
  // lies in that of the rest of the key whatever attribute is tried, and
  // drops what it holds without a closure of its own.
  ClosureEngine staying(f, n);
  staying.open();
  for (int a : universe) {
    if (derivers[a].empty()) staying.add(a);
  }
  std::vector<int> rest;
  std::vector<int> walk;
  for (int a : universe) {
    if (derivers[a].empty()) continue;  // nothing derives it
    if (staying.holds(a)) {
      mark.unset(a);
      continue;
    }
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
    if (!budget.spend()) {
      // a stays: the key may hold more than it needs.
      complete = false;
      staying.add(a);
      continue;
    }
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
    if (derived) {
      mark.unset(a);
    } else {
      staying.add(a);
    }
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
  version.assign(lost.size(), 0);
  repair.originalPreserving = lost.empty();

  std::map<std::vector<int>, int> byLeft;  // reduced X, sorted, to planned
  std::vector<int> missing;
  std::vector<int> more;
  fromNothing.clear();
  chooseHub();
  for (int d = 0; d < static_cast<int>(lost.size()); ++d) {
    const int i = lost[d];
    if (heldByKnown(i)) {
      pending.push_back(d);
      continue;
    }
    const bool held = test.holdsQuicklyOrStops(i, trace);
    learn(i, trace);
    if (held) {
      growLists();
      remember(d, usedBy(i, trace));
      continue;
    }
    mark.clear();
    for (int a : trace.reached()) mark.set(a);
    missing.clear();
    for (int b : f.right(i)) {
      if (!mark.has(b)) missing.push_back(b);
    }
    std::vector<int> left =
        reduction.reduce(f.left(i), missing, budget, complete);
    std::vector<int> sortedLeft = left;
    std::sort(sortedLeft.begin(), sortedLeft.end());

    auto found = byLeft.find(sortedLeft);
    int p;
    std::size_t added = 0;  // attributes planned before this dependency
    if (found == byLeft.end()) {
      p = static_cast<int>(planned.size());
      byLeft.emplace(std::move(sortedLeft), p);
      planned.push_back({});
      planned[p].attributes = left;
      planned[p].determining = left;
      planned[p].attributes.insert(planned[p].attributes.end(), missing.begin(),
                                   missing.end());
      // Its reduced left side derives the rest of it.
      planned[p].component =
          components.add(planned[p].attributes, planned[p].determining);
    } else {
      // The merged component replaces the one it grows from in the test;
      // it holds that one, so every test that passed through it still does.
      // It is stored as that one's attributes and the new ones, so that a
      // component merged from many dependencies costs its size, not the
      // sum of the sizes it grew through.
      p = found->second;
      added = planned[p].attributes.size();
      const int from = planned[p].component;
      more.clear();
      for (int b : missing) {
        if (!components.holds(from, b)) more.push_back(b);
      }
      planned[p].attributes.insert(planned[p].attributes.end(), more.begin(),
                                   more.end());
      planned[p].component = components.extend(from, more);
    }
    planned[p].owners.push_back(d);
    plannedOf.resize(planned[p].component - original + 1, -1);
    plannedOf[planned[p].component - original] = p;
    growLists();

    countFromNothing(p, planned[p].attributes.size() - added);
    if (test.derivesFromNothing(f.left(i), f.right(i))) {
      Uses uses = usedFromNothing(f.left(i));
#ifndef NDEBUG
      // The test it stands for needs the same components.
      const bool mended = test.holdsQuickly(i, trace);
      assert(mended && trace.stepCount() == 0);
      const Uses traced = usedBy(i, trace);
      assert(traced.through == uses.through && traced.partial == uses.partial);
#endif
      remember(d, uses);
      continue;
    }
    [[maybe_unused]] const bool mended = test.holdsQuickly(i, trace);
    assert(mended);
    learn(i, trace);
    remember(d, usedBy(i, trace));
  }
  growLists();
  settleKnown();
  // Components are left out from here on.
  known.clear();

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
      k.determining = key;
      k.key = true;
      k.component = components.add(key, key);
      plannedOf.resize(k.component - original + 1, -1);
      plannedOf[k.component - original] = static_cast<int>(planned.size());
      planned.push_back(std::move(k));
      growLists();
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
  for (int p = 0; p < static_cast<int>(planned.size()); ++p) {
    if (planned[p].dropped) continue;
    AddedComponent c;
    c.attributes = planned[p].attributes;
    c.component = planned[p].component;
    for (int a : c.attributes) {
      if (mark.add(a)) repair.newAttributes.push_back(a);
    }
    if (planned[p].key) repair.keyAdded = true;
    c.mends = mendedBy(p);
    repair.added.push_back(std::move(c));
  }
  repair.lossless = whole;
  repair.complete = complete;
  repair.budgetUnits = budget.units();
  return repair;
}

}  // namespace

std::vector<int> lostDependencies(ProjectedClosure& test) {
  std::vector<int> lost;
  test.testEach([](int) { return true; },
                [&](int i, bool holds) {
                  if (!holds) lost.push_back(i);
                  return true;
                });
  std::sort(lost.begin(), lost.end());
  return lost;
}

Repair planRepair(ProjectedClosure& test, Components& components,
                  std::uint64_t budgetUnits, std::size_t mostReachBytes) {
  std::vector<int> lost = lostDependencies(test);
  const bool lossless = Chase(test, Budget(budgetUnits)).lossless();
  return Planner(test, components, std::move(lost), lossless, budgetUnits,
                 mostReachBytes)
      .plan();
}

Repair planRepair(ProjectedClosure& test, Components& components,
                  std::span<const int> lost, bool originalLossless,
                  std::uint64_t budgetUnits, std::size_t mostReachBytes) {
  assert(std::is_sorted(lost.begin(), lost.end()));
  return Planner(test, components, std::vector<int>(lost.begin(), lost.end()),
                 originalLossless, budgetUnits, mostReachBytes)
      .plan();
}
