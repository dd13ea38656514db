/*
 * Tests whether a dependency X -> Y survives in a decomposition without computing projections: a
 * set Z grows from X, one component at a time, until it holds Y or no component can add more.
 * Construction interns attributes as ids and indexes the components that hold each. A test then
 * works through a queue of components, and an attribute gained by Z queues the others that hold
 * it. Z, the queue and the marks are members that each test resets, so tests on one object must
 * not overlap; remembered closures carry over between tests.
 */
#include "analysis/preservation_test.h"

#include <algorithm>
#include <bit>
#include <cassert>

PreservationTest::PreservationTest(const Decomposition& d,
                                   const Set<Dependency>& f)
    : index(f, ids), engine(index, 0) {
  // Component j takes the slots from componentStart[j] up to componentStart[j + 1]: components of
  // 2 and 3 attributes give the starts 0, 2, 5.
  componentStart.push_back(0);
  for (int j = 0; j < d.getSize(); ++j) {
    for (int a : ids.intern(d[j])) componentAttributes.push_back(a);
    componentStart.push_back(static_cast<int>(componentAttributes.size()));
  }
  const int n = ids.size();
  componentsOf = Adjacency(n, [&](auto&& emit) {
    for (int j = 0; j < d.getSize(); ++j) {
      for (int a : attributesOf(j)) emit(a, j);
    }
  });

  // The engine can be sized only now, since interning the components may have added ids that no
  // dependency mentions.
  engine = ClosureEngine(index, n);
  engine.close({}, [&](int a) {
    derivedFromNothing.push_back(a);
    return true;
  });
  findAlwaysDerived();
  firstAdded = d.getSize();

  inZ = Marks(n);
  inY = Marks(n);
  wanted = Marks(n);
  local = Marks(n);
  localPosition.assign(n, 0);
  queued = Marks(d.getSize());
}

// Walks the steps backwards, because what a step starts from was gained by earlier steps. A step
// is kept when it gains an asked attribute, and its own start is then asked for too. Given A, with
// steps gaining B from A, C from A and D from B, asking for D keeps the first and third.
void PreservationTrace::keepNeeded(const Marks& given, std::span<const int> y,
                                   Marks& asked,
                                   std::vector<char>& keep) const {
  asked.clear();
  for (int b : y) {
    if (!given.has(b)) asked.set(b);
  }
  keep.assign(steps.size(), 0);
  for (int s = stepCount() - 1; s >= 0; --s) {
    bool feeds = false;
    for (int a : gains(s)) feeds = feeds || asked.has(a);
    if (!feeds) continue;
    keep[s] = 1;
    for (int a : from(s)) {
      if (!given.has(a)) asked.set(a);
    }
  }
}

// What follows from the empty set is fixed by F, but whether a component holds it changes as added
// components are switched, so this runs again after each switch.
void PreservationTest::findAlwaysDerived() {
  alwaysDerived.clear();
  for (int a : derivedFromNothing) {
    if (heldBySome(a)) alwaysDerived.push_back(a);
  }
}

int PreservationTest::addComponent(std::span<const int> attributes) {
  const int j = componentCount();
  for (int a : attributes) {
    assert(a >= 0 && a < ids.size());
    componentAttributes.push_back(a);
  }
  componentStart.push_back(static_cast<int>(componentAttributes.size()));
  // Starts as not included so that includeAdded sees a change and registers the component.
  addedIncluded.push_back(0);
  queued = Marks(componentCount());
  includeAdded(j, true);
  return j;
}

void PreservationTest::includeAdded(int j, bool included) {
  assert(j >= firstAdded && j < componentCount());
  char& flag = addedIncluded[j - firstAdded];
  // Without this return, including a component twice would list it twice in addedOf, and excluding
  // it twice would erase an end iterator.
  if (flag == included) return;
  flag = included;
  if (addedOf.empty()) addedOf.resize(ids.size());
  for (int a : attributesOf(j)) {
    std::vector<int>& holding = addedOf[a];
    if (included) {
      holding.push_back(j);
    } else {
      holding.erase(std::find(holding.begin(), holding.end(), j));
    }
  }
  findAlwaysDerived();
}

bool PreservationTest::holds(int i) {
  return test<false>(index.left(i), index.right(i), nullptr);
}

bool PreservationTest::derives(std::span<const int> x, std::span<const int> y,
                               PreservationTrace& trace) {
  trace.entered.clear();
  trace.steps.clear();
  trace.fromAttributes.clear();
  trace.leftEnd = trace.nothingEnd = 0;
  trace.insideComponent = -1;
  return test<true>(x, y, &trace);
}

bool PreservationTest::holds(int i, PreservationTrace& trace) {
  trace.entered.clear();
  trace.steps.clear();
  trace.fromAttributes.clear();
  trace.leftEnd = trace.nothingEnd = 0;
  trace.insideComponent = -1;
  return test<true>(index.left(i), index.right(i), &trace);
}

// Puts a into Z, which must not hold it yet.
template <bool kTraced>
void PreservationTest::enterZ(int a, PreservationTrace* trace) {
  inZ.set(a);
  // Counts each attribute of Y once, which is why a must be new to Z and Y must be free of
  // duplicates.
  if (inY.has(a)) --missingY;
  if constexpr (kTraced) trace->entered.push_back(a);
}

// Puts a into Z and queues the other components that hold it.
template <bool kTraced>
void PreservationTest::gain(int a, PreservationTrace* trace) {
  enterZ<kTraced>(a, trace);
  for (int j : componentsOf[a]) {
    // The component being extended is skipped: its closure is already being cut to it, so a second
    // pass would gain nothing.
    if (j != current && queued.add(j)) queue.push_back(j);
  }
  if (!addedOf.empty()) {
    for (int j : addedOf[a]) {
      if (j != current && queued.add(j)) queue.push_back(j);
    }
  }
}

// The first component that holds both x and y, or -1 when there is none or
// the search would cost too much.
int PreservationTest::insideOneComponent(std::span<const int> x,
                                         std::span<const int> y) {
  // Mark X and Y, then count how many of them each component of the
  // attribute that lies in the fewest components holds.
  wanted.clear();
  int rarest = -1;
  int count = 0;
  for (std::span<const int> side : {x, y}) {
    for (int a : side) {
      if (!wanted.add(a)) continue;
      ++count;
      if (rarest == -1 ||
          componentsOf[a].size() < componentsOf[rarest].size()) {
        rarest = a;
      }
    }
  }
  // A component holding everything must hold the rarest attribute, so only that attribute's
  // components need counting, and the bound limits their number.
  if (rarest == -1 || componentsOf[rarest].size() > kMostCandidates) {
    return -1;
  }
  for (int j : componentsOf[rarest]) {
    int held = 0;
    for (int a : attributesOf(j)) held += wanted.has(a);
    if (held == count) return j;
  }
  return -1;
}

// Z := Z + (closure of (Z % R) under F) % R, for the component R numbered j.
template <bool kTraced>
void PreservationTest::extendBy(int j, PreservationTrace* trace) {
  std::span<const int> r = attributesOf(j);
  const int size = static_cast<int>(r.size());
  const bool small = size <= kMaskBits;
  std::uint64_t from = 0;
  int missing = 0;  // attributes of R not in Z
  start.clear();
  for (int p = 0; p < size; ++p) {
    if (inZ.has(r[p])) {
      start.push_back(r[p]);
      if (small) from |= std::uint64_t{1} << p;
    } else {
      ++missing;
    }
  }
  if (missing == 0) return;

  // The step as the trace tells it, dropped again if it gains nothing.
  struct StepRecord {
    PreservationTrace* trace;
    int component;
    int fromStart;
    int gainsStart;
    // Must run after the step's last gain, on both the remembered and the computed path.
    void end() {
      const int gainsEnd = static_cast<int>(trace->entered.size());
      if (gainsEnd == gainsStart) {
        trace->fromAttributes.resize(fromStart);
        return;
      }
      trace->steps.push_back({component, fromStart,
                              static_cast<int>(trace->fromAttributes.size()),
                              gainsStart, gainsEnd});
    }
  };
  [[maybe_unused]] StepRecord record{};
  if constexpr (kTraced) {
    record = {trace, j, static_cast<int>(trace->fromAttributes.size()),
              static_cast<int>(trace->entered.size())};
    trace->fromAttributes.insert(trace->fromAttributes.end(), start.begin(),
                                 start.end());
  }

  current = j;
  const Key key{from, j};
  auto found = small ? remembered.find(key) : remembered.end();
  if (found != remembered.end()) {
    // Bit p stands for r[p]. With R = (4, 7, 9) and Z holding 4 and 9, from is 5; a remembered 7
    // leaves 2, so r[1], which is 7, is gained. No such bit is in Z yet, as from covers all of Z's
    // part in R.
    for (std::uint64_t more = found->second & ~from; more != 0;
         more &= more - 1) {
      gain<kTraced>(r[std::countr_zero(more)], trace);
    }
    current = -1;
    if constexpr (kTraced) record.end();
    return;
  }

  local.clear();
  for (int p = 0; p < size; ++p) {
    local.set(r[p]);
    localPosition[r[p]] = p;
  }
  std::uint64_t derived = 0;
  bool ranOut = engine.close(start, [&](int a) {
    if (!local.has(a)) return true;  // outside R: cut away
    if (small) derived |= std::uint64_t{1} << localPosition[a];
    gain<kTraced>(a, trace);
    // gain has already lowered missingY, so the closure stops as soon as R is full or Y is
    // reached.
    return --missing > 0 && missingY > 0;
  });
  // A closure stopped because Y was reached may have left part of R out;
  // only a whole cut closure is remembered.
  if (small && (ranOut || missing == 0) &&
      remembered.size() < kMostRemembered) {
    // The entry depends only on F, the component and its start, so it stays valid for other
    // dependencies and when added components are switched.
    remembered.emplace(key, from | derived);
  }
  current = -1;
  if constexpr (kTraced) record.end();
}

template <bool kTraced>
bool PreservationTest::test(std::span<const int> x, std::span<const int> y,
                            PreservationTrace* trace) {
  inZ.clear();
  inY.clear();
  queued.clear();
  queue.clear();
  missingY = 0;
  for (int b : y) {
    inY.set(b);
    ++missingY;
  }
  for (int a : x) enterZ<kTraced>(a, trace);
  // X enters one for one, so its size marks its end in entered; the attributes derived from
  // nothing follow up to nothingEnd, then the gains of the steps.
  if constexpr (kTraced) trace->leftEnd = static_cast<int>(x.size());
  for (int a : alwaysDerived) {
    if (!inZ.has(a)) enterZ<kTraced>(a, trace);
  }
  if constexpr (kTraced) {
    trace->nothingEnd = static_cast<int>(trace->entered.size());
  }
  if (missingY == 0) return true;
  // Z only ever gains attributes of components. A traced test goes on, so
  // that its Z is whole.
  if constexpr (!kTraced) {
    for (int b : y) {
      if (!inZ.has(b) && !heldBySome(b)) return false;
    }
  }
  // For a dependency of F this settles it: Z's part in that component includes X, whose closure
  // under F gives Y.
  if (int j = insideOneComponent(x, y); j != -1) {
    if constexpr (kTraced) trace->insideComponent = j;
    return true;
  }

  // Queued only here, as enterZ queues nothing and the shortcuts above may make the queue
  // needless.
  for (std::span<const int> from : {x, std::span<const int>(alwaysDerived)}) {
    for (int a : from) {
      for (int j : componentsOf[a]) {
        if (queued.add(j)) queue.push_back(j);
      }
      if (!addedOf.empty()) {
        for (int j : addedOf[a]) {
          if (queued.add(j)) queue.push_back(j);
        }
      }
    }
  }
  // Indexed because extendBy appends to the queue while it is read. It ends because a component is
  // queued again only after Z gains an attribute, and Z never loses one.
  for (std::size_t next = 0; next < queue.size() && missingY > 0; ++next) {
    int j = queue[next];
    queued.unset(j);  // a later gain in j queues it again
    extendBy<kTraced>(j, trace);
  }
  return missingY == 0;
}
