#include "analysis/projected_closure.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>

#include "model/hash.h"

ProjectedClosure::ProjectedClosure(const Input& input,
                                   const PreservationOptions& options)
    : ProjectedClosure(input, std::make_unique<Components>(input), nullptr,
                       options) {}

ProjectedClosure::ProjectedClosure(const Input& input,
                                   const Components& components,
                                   const PreservationOptions& options)
    : ProjectedClosure(input, nullptr, &components, options) {}

ProjectedClosure::ProjectedClosure(const Input& input,
                                   std::unique_ptr<Components> own,
                                   const Components* given,
                                   const PreservationOptions& options)
    : options(options),
      input(&input),
      nameCount(input.names().size()),
      key(input.names().key()),
      index(input),
      own(std::move(own)),
      set(given != nullptr ? given : this->own.get()),
      engine(index, 0) {
  const int components = set->readCount();
  const int n = nameCount;

  engine = ClosureEngine(index, n);
  // Nothing follows from nothing without a dependency with an empty left
  // side; the closure is not even set up for it then.
  if (!index.unconditional().empty()) {
    engine.close({}, [&](int a) {
      nothingCloses.push_back(a);
      return true;
    });
  }
  nothingAt.assign(n, -1);
  for (std::size_t k = 0; k < nothingCloses.size(); ++k) {
    nothingAt[nothingCloses[k]] = static_cast<int>(k);
  }
  derivable.assign(n, 0);
  for (int i = 0; i < index.size(); ++i) {
    for (int b : index.right(i)) derivable[b] = 1;
  }
  findRootsNeeded();
  inLarge.assign(n, 0);
  for (int j = 0; j < components; ++j) {
    if (attributesOf(j).size() <= kMaskBits) continue;
    for (int a : attributesOf(j)) inLarge[a] = 1;
  }

  inZ = Marks(n);
  inY = Marks(n);
  local = Marks(n);
  localPosition.assign(n, 0);
  findAlwaysDerived();
  seenVersion = set->version();
  sync();
}

// Catches up with the components added, left out or taken in since the
// last test (all of them, the first time): the counts and marks of each
// component, and what the closure of the empty set puts into every test.
void ProjectedClosure::sync() {
  const int count = set->count();
  if (known < count) {
    for (int j = known; j < count; ++j) {
      std::span<const int> attributes = set->attributesOf(j);
      // A component extended from another counts only what it adds.
      const int from = j < set->readCount() ? -1 : set->grownFrom(j);
      std::size_t counted = 0;
      int derivableCount = 0;
      if (from != -1) {
        counted = set->attributesOf(from).size();
        derivableCount = derivableIn[from];
      }
      for (int a : attributes.subspan(counted)) derivableCount += derivable[a];
      derivableIn.push_back(derivableCount);
      if (j < set->readCount()) {
        wholeFrom.push_back(kUnknownWhole);
        continue;
      }
      std::span<const int> determining = set->determiningPart(j);
      std::uint64_t whole = kUnknownWhole;
      if (!determining.empty() && attributes.size() <= kMaskBits) {
        whole = 0;
        for (int a : determining) {
          auto at = std::find(attributes.begin(), attributes.end(), a);
          assert(at != attributes.end());
          whole |= std::uint64_t{1} << (at - attributes.begin());
        }
      }
      wholeFrom.push_back(whole);
      // The quick test takes the component up only once Z holds what
      // determines it.
      rules.push(whole != kUnknownWhole ? static_cast<int>(determining.size())
                                        : -1);
      partWatchAt.push_back(whole != kUnknownWhole ? 0 : -1);
      if (whole != kUnknownWhole) {
        if (partWatchers.empty()) {
          partWatchers.resize(nameCount);
          partsHolding.assign(nameCount, 0);
        }
        for (int a : determining) {
          std::vector<int>& list = partWatchers[a];
          const std::size_t room = ++partsHolding[a];
          if (list.capacity() < room) list.reserve(2 * room);
        }
        partWatchers[determining[0]].push_back(j - set->readCount());
      }
    }
    known = count;
    queued.grow(count);
    lateQueued.grow(count);
    supplying.grow(count);
  }
  if (seenVersion != set->version()) {
    seenVersion = set->version();
    catchUpAlwaysDerived();
    // What a start derives may grow with the components.
    heldStart.clear();
    heldIds.clear();
  }
}

// An attribute that nothing derives lies in a closure only when it lies in
// its start. For every attribute b, rootNeeded[b] is such an attribute on
// the left side of every dependency that derives b, when there is one (the
// first of the first such dependency, if all the others hold it too), or
// -1: a cut closure whose start lacks it cannot gain b. Of the first such
// dependency's, one that no component read holds is preferred, since no
// cut closure of a component read can use it.
void ProjectedClosure::findRootsNeeded() {
  constexpr int kUnseen = -2;
  rootNeeded.assign(derivable.size(), kUnseen);
  // The left side marked, so that the work is linear in the sides.
  Marks inLeft(static_cast<int>(derivable.size()));
  for (int i = 0; i < index.size(); ++i) {
    inLeft.clear();
    int first = -1;
    for (int a : index.left(i)) {
      inLeft.set(a);
      if (derivable[a]) continue;
      if (first == -1 ||
          (!set->readHolding(first).empty() && set->readHolding(a).empty())) {
        first = a;
      }
    }
    for (int b : index.right(i)) {
      int& root = rootNeeded[b];
      if (root == kUnseen) {
        root = first;
      } else if (root != -1 && !inLeft.has(root)) {
        root = -1;
      }
    }
  }
  for (int& root : rootNeeded) root = root == kUnseen ? -1 : root;
}

int ProjectedClosure::neverGainedFor(int b) {
  assert(b >= 0 && b < nameCount);
  if (neverGained.empty() || neverGainedVersion != set->version()) {
    neverGained.assign(nameCount, kUnknownRoot);
    neverGainedVersion = set->version();
  }
  int& answer = neverGained[b];
  if (answer != kUnknownRoot) return answer;
  const int root = rootNeeded[b];
  answer = root;
  if (root == -1) return answer;
  for (int j : set->readHolding(b)) {
    if (set->holds(j, root)) return answer = -1;
  }
  for (int j : set->addedHolding(b)) {
    if (set->holds(j, b) && set->holds(j, root)) return answer = -1;
  }
  return answer;
}

// O(|closure of the empty set|).
void ProjectedClosure::findAlwaysDerived() {
  alwaysDerived.clear();
  for (int a : nothingCloses) {
    if (heldBySome(a)) alwaysDerived.push_back(a);
  }
  seenHeldLosses = set->heldLossCount();
  seenHeldGains = set->heldGainsSince(0).size();
}

// findAlwaysDerived after a change of the components. When no attribute
// has ceased to be held, the attributes held are those before and the
// gains since, and when those of the closure of the empty set all lie
// after the last in alwaysDerived they go at its end: O(gains log gains).
void ProjectedClosure::catchUpAlwaysDerived() {
  if (set->heldLossCount() != seenHeldLosses) {
    findAlwaysDerived();
    return;
  }
  std::span<const int> gains = set->heldGainsSince(seenHeldGains);
  seenHeldGains += gains.size();
  std::vector<int> later;
  for (int a : gains) {
    if (nothingAt[a] != -1) later.push_back(nothingAt[a]);
  }
  if (later.empty()) return;
  std::sort(later.begin(), later.end());
  if (!alwaysDerived.empty() && later[0] < nothingAt[alwaysDerived.back()]) {
    findAlwaysDerived();
    return;
  }
  for (int k : later) alwaysDerived.push_back(nothingCloses[k]);
}

bool ProjectedClosure::holds(int i) { return holdsWithin(i, -1) == 1; }

int ProjectedClosure::holdsWithin(int i, long extensions) {
  sync();
  std::span<const int> x = index.left(i);
  remembering = !shortcutsOff();
  extensionsLeft = extensions;
  cutShort = false;
  const bool held = test<false>(x, index.right(i), nullptr);
  if (held && remembering && x.size() == 1) rememberHeld(x[0]);
  remembering = false;
  extensionsLeft = -1;
  return held ? 1 : cutShort ? -1 : 0;
}

// Remembers Z, with Y, which it holds or which a Z remembered held, as
// what the projections derive from a.
void ProjectedClosure::rememberHeld(int a) {
  if (heldStart.empty()) heldStart.assign(nameCount, -1);
  const std::size_t size = zList.size() + testingY.size();
  // A larger Z from a than the one remembered takes its place.
  if (heldStart[a] != -1 &&
      static_cast<std::size_t>(heldIds[heldStart[a]]) >= size) {
    return;
  }
  if (heldIds.size() + size + 1 > options.mostHeldIds) return;
  const std::size_t begin = heldIds.size();
  heldIds.push_back(0);  // the count, filled in below
  heldIds.insert(heldIds.end(), zList.begin(), zList.end());
  for (int b : testingY) {
    if (!inZ.has(b)) heldIds.push_back(b);
  }
  std::sort(heldIds.begin() + static_cast<std::ptrdiff_t>(begin) + 1,
            heldIds.end());
  heldIds[begin] = static_cast<int>(heldIds.size() - begin - 1);
  heldStart[a] = static_cast<int>(begin);
}

// Whether the Z remembered for a, which has just entered Z, holds every
// attribute of Y that Z lacks; then the test ends, holding.
bool ProjectedClosure::heldAt(int a) {
  const int begin = heldStart[a];
  const int count = heldIds[begin];
  const auto first = heldIds.begin() + begin + 1;
  const auto last = first + count;
  for (int b : testingY) {
    if (!inZ.has(b) && !std::binary_search(first, last, b)) return false;
  }
  missingY = 0;
  return true;
}

void ProjectedClosure::orderForTests(std::vector<int>& dependencies) {
  if (shortcutsOff() || dependencies.size() < 2) return;
  if (rank.empty()) rankAttributes();
  std::stable_sort(dependencies.begin(), dependencies.end(), [&](int p, int q) {
    const bool one = index.leftCount(p) == 1, other = index.leftCount(q) == 1;
    if (one != other) return one;
    return one && rank[index.left(p)[0]] > rank[index.left(q)[0]];
  });
}

bool ProjectedClosure::holds(int i, ClosureTrace& trace) {
  return derives(index.left(i), index.right(i), trace);
}

bool ProjectedClosure::holdsQuickly(int i, ClosureTrace& trace) {
  return derivesQuickly(index.left(i), index.right(i), trace);
}

bool ProjectedClosure::holdsQuicklyOrStops(int i, ClosureTrace& trace) {
  stopWhenLost = true;
  const bool held = derivesQuickly(index.left(i), index.right(i), trace);
  stopWhenLost = false;
  return held;
}

void ProjectedClosure::closeQuickly(std::span<const int> x,
                                    ClosureTrace& trace) {
  closing = true;
  derivesQuickly(x, {}, trace);
  closing = false;
}

bool ProjectedClosure::derivesQuicklyOrMeets(std::span<const int> x,
                                             std::span<const int> y, int meet,
                                             ClosureTrace& trace) {
  meeting = meet;
  const bool held = derivesQuickly(x, y, trace);
  meeting = -1;
  return held;
}

// Whether every attribute of y outside Z needs, in every derivation, an
// attribute that nothing derives (so that Z holds it now or never) and
// that Z lacks or no included component holding the attribute holds.
bool ProjectedClosure::noneCanBeGained(std::span<const int> y) const {
  for (int b : y) {
    if (inZ.has(b)) continue;
    const int root = rootNeeded[b];
    if (root == -1) return false;
    if (!inZ.has(root)) continue;
    for (int j : set->readHolding(b)) {
      if (set->holds(j, root)) return false;
    }
    for (int j : set->addedHolding(b)) {
      if (set->holds(j, b) && set->holds(j, root)) return false;
    }
  }
  return true;
}

// Whether some attribute of y lies in no included component and not in Z,
// while every other one that Z lacks is what follows from nothing: Z never
// gains the first, since it gains only attributes of components, and what
// it will hold of y is what it holds with the closure of the empty set.
// O(|y|).
bool ProjectedClosure::neverHeldEnds(std::span<const int> y) const {
  bool unheld = false;
  for (int b : y) {
    if (inZ.has(b)) continue;
    if (!heldBySome(b)) {
      unheld = true;
    } else if (nothingAt[b] == -1) {
      return false;
    }
  }
  return unheld;
}

bool ProjectedClosure::derivesFromNothing(std::span<const int> x,
                                          std::span<const int> y) {
  sync();
  if (!partWatchers.empty()) return false;
  inZ.clear();
  for (int a : x) inZ.set(a);
  return std::all_of(y.begin(), y.end(), [&](int b) {
    return inZ.has(b) || (nothingAt[b] != -1 && heldBySome(b));
  });
}

bool ProjectedClosure::derivesQuickly(std::span<const int> x,
                                      std::span<const int> y,
                                      ClosureTrace& trace) {
  sync();
  quick = true;
  const bool held = derives(x, y, trace);
  quick = false;
  return held;
}

bool ProjectedClosure::derives(std::span<const int> x, std::span<const int> y,
                               ClosureTrace& trace) {
  sync();
  trace.entered.clear();
  trace.steps.clear();
  trace.fromAttributes.clear();
  trace.leftEnd = trace.nothingEnd = 0;
  trace.insideComponent = -1;
  return test<true>(x, y, &trace);
}

// Puts a into Z, which must not hold it yet. A quick test queues the added
// components whose determining part Z now holds.
template <bool kTraced>
void ProjectedClosure::enterZ(int a, ClosureTrace* trace) {
  inZ.set(a);
  zList.push_back(a);
  // A remembered Z may have ended the test with Y not yet in Z.
  if (inY.has(a) && missingY > 0) --missingY;
  if constexpr (kTraced) met = met || a == meeting;
  if constexpr (!kTraced) {
    if (remembering && !heldStart.empty() && heldStart[a] != -1 &&
        missingY > 0) {
      heldAt(a);
    }
  }
  if constexpr (kTraced) trace->entered.push_back(a);
  if (quick) [[unlikely]] {
    queueDetermined(a);
  }
}

// Visits the added components that watch a, which has entered Z: each
// watches another attribute of its determining part that Z lacks, or,
// when Z holds the part whole, is queued if it is included.
void ProjectedClosure::queueDetermined(int a) {
  if (partWatchers.empty()) return;
  std::vector<int>& list = partWatchers[a];
  std::size_t kept = 0;
  for (std::size_t w = 0; w < list.size(); ++w) {
    const int k = list[w];
    const int j = k + set->readCount();
    std::span<const int> part = set->determiningPart(j);
    const int size = static_cast<int>(part.size());
    int at = partWatchAt[k];
    int lacking = -1;
    for (int looks = 1; looks < size; ++looks) {
      if (++at == size) at = 0;
      if (!inZ.has(part[at])) {
        lacking = at;
        break;
      }
    }
    if (lacking != -1) {
      partWatchAt[k] = lacking;
      partWatchers[part[lacking]].push_back(k);  // within its reserve
      continue;
    }
    list[kept++] = k;
    if (set->isIncluded(j) && j != current && queued.add(j)) {
      (supplying.has(j) ? urgent : queue).push_back(j);
    }
  }
  list.resize(kept);
}

// Queues the components that hold a but the one being taken up; a quick
// test queues the added ones its own way.
inline void ProjectedClosure::queueHolders(int a) {
  for (int j : set->readHolding(a)) {
    if (j != current && queued.add(j)) queue.push_back(j);
  }
  if (!quick) {
    for (int j : set->addedHolding(a)) {
      if (j != current && queued.add(j)) queue.push_back(j);
    }
  }
}

// Puts a into Z and queues the other components that hold it.
template <bool kTraced>
void ProjectedClosure::gain(int a, ClosureTrace* trace) {
  enterZ<kTraced>(a, trace);
  queueHolders(a);
}

// The first component read that holds both x and y, or -1 when there is
// none or the search would cost too much.
int ProjectedClosure::insideOneComponent(std::span<const int> x,
                                         std::span<const int> y) const {
  return set->firstHolding(
      x, y, shortcutsForced() ? SIZE_MAX : options.mostCandidates);
}

void ProjectedClosure::rankAttributes() {
  rank = AttributeRanks(index, static_cast<int>(derivable.size()));
  largestRanked = rank.largestClass();
  nothingRank = INT_MAX;
  for (int a : nothingCloses) nothingRank = std::min(nothingRank, rank[a]);
}

// Starts taking up component j from start, and records the step in a
// traced test.
template <bool kTraced>
ClosureTrace::Opened ProjectedClosure::openStep(int j, ClosureTrace* trace) {
  current = j;
  if constexpr (kTraced) return trace->openStep(start);
  return {};
}

// Ends taking up component j; a traced test keeps the step if it gained
// anything.
template <bool kTraced>
void ProjectedClosure::closeStep(int j, ClosureTrace::Opened opened,
                                 ClosureTrace* trace) {
  current = -1;
  if constexpr (kTraced) trace->closeStep(j, opened);
}

// Z := Z + (closure of (Z % R) under F) % R, for the component R numbered j.
template <bool kTraced>
void ProjectedClosure::extendBy(int j, ClosureTrace* trace) {
  std::span<const int> r = attributesOf(j);
  const int size = static_cast<int>(r.size());
  if (size > kMaskBits) {
    extendByLarge<kTraced>(j, trace);
    return;
  }
  // The ranks pay for themselves only over many closures: a run that
  // ends after a few does without them.
  const int rankAfter = shortcutsForced() ? 0 : options.closuresBeforeRanking;
  if (rank.empty() && !shortcutsOff() && ++smallClosures > rankAfter) {
    rankAttributes();
  }
  const bool ranked = !rank.empty();
  std::uint64_t from = 0;
  start.clear();
  int lowest = ranked ? nothingRank : INT_MIN;
  for (int p = 0; p < size; ++p) {
    if (inZ.has(r[p])) {
      start.push_back(r[p]);
      from |= std::uint64_t{1} << p;
      if (ranked) lowest = std::min(lowest, rank[r[p]]);
    }
  }
  auto gainAll = [&](std::uint64_t reached) {
    for (std::uint64_t more = reached & ~from; more != 0; more &= more - 1) {
      gain<kTraced>(r[std::countr_zero(more)], trace);
    }
  };
  // A start that holds one known to reach the whole component reaches it
  // too, since closures only grow with their start; and a remembered cut
  // closure is the whole of it. Either tells at once whether the closure
  // gains anything, without the count of what it could gain below: all
  // that it gains is derivable, ranked no lower than the start and allowed
  // by mayGain, so it gains something exactly when that count is not 0.
  const std::uint64_t all =
      size == kMaskBits ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
  const std::uint64_t whole = wholeFrom[j];
  if (!shortcutsOff() && (from & whole) == whole) {
    if (from == all) return;
    const ClosureTrace::Opened opened = openStep<kTraced>(j, trace);
    gainAll(all);
    closeStep<kTraced>(j, opened, trace);
    return;
  }
  if (const std::uint64_t* reached =
          shortcutsOff() ? nullptr : remembered.find(j, from)) {
    if (*reached == from) return;
    const ClosureTrace::Opened opened = openStep<kTraced>(j, trace);
    gainAll(*reached);
    closeStep<kTraced>(j, opened, trace);
    return;
  }

  // Attributes of R not in Z that the closure could gain: derivable, and
  // ranked no lower than the lowest of the start; without shortcuts, every
  // one not in Z.
  int missing = 0;
  for (int p = 0; p < size; ++p) {
    const int a = r[p];
    missing +=
        !inZ.has(a) &&
        (shortcutsOff() ||
         (derivable[a] && (!ranked || rank[a] >= lowest) && mayGain(a, j)));
  }
  if (missing == 0) return;

  const ClosureTrace::Opened opened = openStep<kTraced>(j, trace);
  auto endStep = [&] { closeStep<kTraced>(j, opened, trace); };
  // A component added with its determining part keeps that part, which the
  // quick test relies on; others keep the smallest start met.
  const bool keepsPart =
      j >= set->readCount() && rules.full(j - set->readCount()) >= 0;
  auto learn = [&](std::uint64_t reached) {
    if (reached == all && !keepsPart &&
        std::popcount(from) < std::popcount(whole)) {
      wholeFrom[j] = from;
    }
  };
  // A test followed to the end takes up many components whose cut
  // closures reach all they can: the closures of single attributes, whose
  // union lies in that of the start, often show so at once.
  if (std::uint64_t covered = coveredBySingles(r, from, lowest); covered != 0) {
    gainAll(covered);
    remembered.remember(j, from, from | covered);
    learn(from | covered);
    endStep();
    return;
  }

  // Before a closure is run, the closures remembered from other starts of
  // the component may show the whole of this one: all of it, all it could gain,
  // or a closure that this start lies between the start and the end of.
  if (!shortcutsOff()) {
    bool exact = false;
    const std::uint64_t known = remembered.implied(j, from, exact);
    if (!exact) {
      exact = true;
      for (std::uint64_t rest = all & ~known; rest != 0 && exact;
           rest &= rest - 1) {
        const int a = r[std::countr_zero(rest)];
        exact = !derivable[a] || (ranked && rank[a] < lowest);
      }
    }
    if (exact) {
      gainAll(known);
      remembered.remember(j, from, known);
      learn(known);
      endStep();
      return;
    }
  }

  local.clear();
  for (int p = 0; p < size; ++p) {
    local.set(r[p]);
    localPosition[r[p]] = p;
  }
  std::uint64_t derived = 0;
  bool ranOut = engine.close(start, [&](int a) {
    if (!local.has(a)) return true;  // outside R: cut away
    derived |= std::uint64_t{1} << localPosition[a];
    gain<kTraced>(a, trace);
    return --missing > 0 && waiting();
  });
  // A closure stopped because Y was reached may have left part of R out;
  // only a whole cut closure is remembered.
  if (ranOut || missing == 0) {
    remembered.remember(j, from, from | derived);
    learn(from | derived);
  }
  endStep();
}

// The attributes of r, as a mask over its positions, that the closures of
// the single attributes of start (the positions in from) and of the empty
// set hold, when they hold every attribute of r not in from that a closure
// could gain (derivable, ranked at least lowest) or start is one attribute;
// otherwise 0. The closures
// of single attributes are made when first needed, as bit sets over all
// attributes, while they take little memory.
std::uint64_t ProjectedClosure::coveredBySingles(std::span<const int> r,
                                                 std::uint64_t from,
                                                 int lowest) {
  const std::size_t n = derivable.size();
  // They pay where most attributes reach one another, so that a closure
  // runs through nearly all of F; on a chain, say, each costs its length
  // and helps nothing.
  if (rank.empty() || (!shortcutsForced() && 2 * largestRanked < n)) return 0;
  if (!makeSingles()) return 0;
  startClosures.clear();
  for (std::uint64_t bits = from; bits != 0; bits &= bits - 1) {
    startClosures.push_back(singles->of(r[std::countr_zero(bits)], engine));
  }
  // Each attribute of r is looked up in the closures one by one: most lie
  // in the first few, and the first that none holds ends the search. The
  // closure of a single attribute is the cut closure itself.
  const bool exact = startClosures.size() == 1;
  std::uint64_t covered = from;
  for (std::size_t p = 0; p < r.size(); ++p) {
    if (from >> p & 1) continue;
    const int a = r[p];
    bool in = singles->inNothing(a);
    for (std::size_t c = 0; !in && c < startClosures.size(); ++c) {
      in = SingleClosures::holds(startClosures[c], a);
    }
    if (in) {
      covered |= std::uint64_t{1} << p;
    } else if (!exact && derivable[a] && (rank.empty() || rank[a] >= lowest)) {
      return 0;  // a closure might gain it: not shown here
    }
  }
  return covered;
}

int ProjectedClosure::singleClosureHolds(int a, int b) {
  if (!makeSingles()) return -1;
  return SingleClosures::holds(singles->of(a, engine), b) ? 1 : 0;
}

bool ProjectedClosure::makeSingles() {
  if (singles) return true;
  if (singlesTooLarge) return false;
  const int n = static_cast<int>(derivable.size());
  // Grouped once, whatever the answer: O(n + |F|).
  auto grouped = std::make_unique<SingleClosures>(index, nothingCloses, n);
  if (grouped->bytes() > options.mostSingleBytes) {
    singlesTooLarge = true;
    return false;
  }
  singles = std::move(grouped);
  return true;
}

// Fills start with the attributes of Z that component j holds, found from
// whichever of Z and the component is smaller.
void ProjectedClosure::cutZTo(int j) {
  std::span<const int> r = attributesOf(j);
  start.clear();
  if (zList.size() < r.size()) {
    for (int a : zList) {
      if (set->holds(j, a)) start.push_back(a);
    }
  } else {
    for (int a : r) {
      if (inZ.has(a)) start.push_back(a);
    }
  }
}

// extendBy for a component too large for masks. A start that comes up again
// has its cut closure remembered, and one that is remembered decides the
// test at once when what it adds holds the rest of Y.
template <bool kTraced>
void ProjectedClosure::extendByLarge(int j, ClosureTrace* trace) {
  cutZTo(j);
  int missing = derivableIn[j];
  for (int a : start) missing -= derivable[a];
  if (shortcutsOff()) {
    missing = static_cast<int>(attributesOf(j).size() - start.size());
  }
  if (missing == 0) return;

  const ClosureTrace::Opened opened = openStep<kTraced>(j, trace);
  auto endStep = [&] { closeStep<kTraced>(j, opened, trace); };
  const std::vector<int>* found = rememberedLarge.find(j, start);
  if (found != nullptr && !shortcutsOff()) {
    const std::vector<int>& gains = *found;
    // The test ends when Y is in; what else the closure adds is not
    // needed then, and a trace tells the part of Y that it gains, as a
    // closure stopped at Y would. A test that closes Z takes all of it.
    bool all = !closing;
    for (int b : testingY) {
      if (!inZ.has(b) && !std::binary_search(gains.begin(), gains.end(), b)) {
        all = false;
        break;
      }
    }
    if (all) {
      if constexpr (kTraced) {
        for (int b : testingY) {
          if (!inZ.has(b)) gain<kTraced>(b, trace);
        }
      }
      missingY = 0;
      endStep();
      return;
    }
    for (int a : gains) {
      if (!inZ.has(a)) gain<kTraced>(a, trace);
    }
    endStep();
    return;
  }

  // A start seen before is followed to the end of its cut closure and
  // remembered; one seen for the first time stops as soon as Y is in.
  const bool remember =
      !shortcutsOff() && rememberedLarge.shouldRemember(shortcutsForced());
  gained.clear();
  bool ranOut = engine.close(start, [&](int a) {
    if (!set->holds(j, a)) return true;  // outside R: cut away
    if (remember) gained.push_back(a);
    if (!inZ.has(a)) gain<kTraced>(a, trace);
    return --missing > 0 && (remember || waiting());
  });
  if (remember && (ranOut || missing == 0)) rememberedLarge.remember(gained);
  endStep();
}

// Whether the closure of x under the dependencies that lie inside one
// component reaches y within its budget. A traced test puts what it derives
// into Z, each attribute as a gain of the component that holds the
// dependency deriving it; derivations in one component one after another
// make one step, from what Z held in it when the step began. Each such step
// gains part of what the closure of its start, cut to the component, holds.
template <bool kTraced>
bool ProjectedClosure::tryInside(std::span<const int> x, ClosureTrace* trace) {
  // Cut closures of small components are remembered, and are cheap then;
  // a large one is worth trying this first.
  bool large = false;
  for (int a : x) large = large || inLarge[a];
  if (!large && !shortcutsForced()) return false;
  if (!inside) {
    std::vector<char> keep(index.size(), 0);
    insideComponentOf.assign(index.size(), -1);
    for (int i = 0; i < index.size(); ++i) {
      insideComponentOf[i] = insideOneComponent(index.left(i), index.right(i));
      keep[i] = insideComponentOf[i] != -1;
    }
    inside = std::make_unique<DependencyIndex>(*input, keep);
    insideEngine = std::make_unique<ClosureEngine>(*inside, nameCount);
  }
  long budget = options.insideBudgetFloor;
  for (int a : x) {
    budget +=
        options.insideBudgetFactor * static_cast<long>(inside->uses(a).size());
  }
  // Z holds X and what follows from nothing; missingY counts Y beyond it.
  if constexpr (!kTraced) {
    int left = missingY;
    insideEngine->close(
        zList,
        [&](int a) {
          if (inY.has(a)) --left;
          return left > 0;
        },
        budget);
    return left == 0;
  } else {
    int open = -1;
    ClosureTrace::Opened opened{};
    insideStart.assign(zList.begin(), zList.end());
    insideEngine->close(
        insideStart,
        [&](int a, int i) {
          const int j = insideComponentOf[i];
          if (j != open) {
            if (open != -1) closeStep<kTraced>(open, opened, trace);
            open = j;
            cutZTo(j);
            opened = openStep<kTraced>(j, trace);
          }
          enterZ<kTraced>(a, trace);
          return waiting();
        },
        budget);
    if (open != -1) closeStep<kTraced>(open, opened, trace);
    return !waiting();
  }
}

template <bool kTraced>
bool ProjectedClosure::test(std::span<const int> x, std::span<const int> y,
                            ClosureTrace* trace) {
  testingY = y;
  ++testNumber;
  inZ.clear();
  zList.clear();
  inY.clear();
  queued.clear();
  queue.clear();
  lateQueued.clear();
  lateQueue.clear();
  missingY = 0;
  met = false;
  for (int b : y) {
    inY.set(b);
    ++missingY;
  }
  // A quick test takes up an added component that holds part of Y as soon
  // as Z holds what determines it, since it gains all of it.
  urgent.clear();
  if (quick && set->count() > set->readCount()) {
    supplying.clear();
    for (int b : y) {
      for (int j : set->addedHolding(b)) supplying.set(j);
    }
  }
  for (int a : x) enterZ<kTraced>(a, trace);
  if constexpr (kTraced) trace->leftEnd = static_cast<int>(x.size());
  // A test that may stop once lost need not take in the whole closure of
  // the empty set, which may hold every attribute added so far, when an
  // attribute of Y is held nowhere: the part of Y that it holds is all the
  // test would ever gain.
  if (stopWhenLost && !shortcutsOff() && neverHeldEnds(y)) {
    for (int b : y) {
      if (!inZ.has(b) && nothingAt[b] != -1 && heldBySome(b)) {
        enterZ<kTraced>(b, trace);
      }
    }
    if constexpr (kTraced) {
      trace->nothingEnd = static_cast<int>(trace->entered.size());
    }
    return false;
  }
  if constexpr (kTraced) {
    // What follows from nothing may be every attribute added so far: it
    // enters in one pass, as enterZ would put it in one at a time.
    zList.reserve(zList.size() + alwaysDerived.size());
    trace->entered.reserve(trace->entered.size() + alwaysDerived.size());
    const bool watched = quick && !partWatchers.empty();
    for (int a : alwaysDerived) {
      if (inZ.has(a)) continue;
      inZ.set(a);
      zList.push_back(a);
      if (inY.has(a) && missingY > 0) --missingY;
      met = met || a == meeting;
      trace->entered.push_back(a);
      if (watched) [[unlikely]] {
        queueDetermined(a);
      }
    }
    trace->nothingEnd = static_cast<int>(trace->entered.size());
  } else {
    for (int a : alwaysDerived) {
      if (!inZ.has(a)) enterZ<kTraced>(a, trace);
    }
  }
  if (!waiting()) return missingY == 0;
  if (stopWhenLost && !shortcutsOff() && noneCanBeGained(y)) return false;
  // Z only ever gains attributes of components. A traced test goes on, so
  // that its Z is whole. Without shortcuts, every test takes up the
  // components.
  if (!shortcutsOff()) {
    if constexpr (!kTraced) {
      // An attribute that every derivation of which needs one that
      // nothing derives and Z lacks is never gained either.
      for (int b : y) {
        if (inZ.has(b)) continue;
        const int root = rootNeeded[b];
        if (!heldBySome(b) || (root != -1 && !inZ.has(root)) ||
            neverGainedFor(b) != -1) {
          return false;
        }
      }
    }
    if (int j = closing ? -1 : insideOneComponent(x, y); j != -1) {
      if constexpr (kTraced) trace->insideComponent = j;
      return true;
    }
    // A traced test may end there having met what it meets instead.
    if (tryInside<kTraced>(x, trace)) return !kTraced || missingY == 0;
  }

  // Z holds X, what follows from nothing and what a traced test derived
  // inside components, in that order; every component that holds some of
  // it waits to be taken up.
  assert(current == -1);
  for (int a : zList) queueHolders(a);
  // A later gain in a component queues it again. A quick test leaves the
  // added components that it does not take up whole until nothing else
  // waits, and then queues those of the attributes of Z one attribute at a
  // time, in the order they entered.
  std::size_t next = 0;
  std::size_t lateNext = 0;
  std::size_t lateAttribute = 0;
  while (waiting()) {
    if constexpr (!kTraced) {
      if (extensionsLeft >= 0 && extensionsLeft-- == 0) {
        cutShort = true;
        break;
      }
    }
    int j;
    if (!urgent.empty()) {
      j = urgent.back();
      urgent.pop_back();
      queued.unset(j);
    } else if (next < queue.size()) {
      j = queue[next++];
      queued.unset(j);
    } else if (lateNext < lateQueue.size()) {
      j = lateQueue[lateNext++];
      lateQueued.unset(j);
      extendBy<kTraced>(j, trace);
      // Once Z holds the whole component, taking it up again gains nothing
      // however Z grows; its cut closure only says so after a look at each
      // of its attributes, which a component met through every one of them
      // would cost once per attribute.
      std::span<const int> r = attributesOf(j);
      const std::size_t at = static_cast<std::size_t>(j);
      if (at >= lateTaken.size()) lateTaken.resize(at + 1);
      lateTaken[at] = {
          testNumber, zList.size(),
          std::all_of(r.begin(), r.end(), [&](int a) { return inZ.has(a); })};
      continue;
    } else if (quick && set->count() > set->readCount() &&
               lateAttribute < zList.size()) {
      for (int k : set->addedHolding(zList[lateAttribute++])) {
        const std::size_t at = static_cast<std::size_t>(k);
        // Z has not grown since it was last taken up, or held all of it
        // then. A skipped extension would have returned at once, but a
        // small one counts towards the ranks while they are not made, so
        // the second skip waits for them: the ranks decide the order a
        // step gains its attributes in, and so the trace.
        if (at < lateTaken.size() && lateTaken[at].test == testNumber &&
            (lateTaken[at].zSize == zList.size() ||
             (lateTaken[at].whole && !rank.empty()))) {
          continue;
        }
        if (lateQueued.add(k)) lateQueue.push_back(k);
      }
      continue;
    } else {
      break;
    }
    extendBy<kTraced>(j, trace);
  }
  return missingY == 0;
}
