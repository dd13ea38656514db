#include "analysis/explanation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>

namespace {

// The uses of attributes that the closure pruning one step's from may count
// down before it keeps the whole from instead.
constexpr long kMostPruningUses = 1 << 8;

// Components and froms whose pruned froms are remembered, at most; each
// takes 64 masks.
constexpr std::size_t kMostUsedEntries = 4096;

}  // namespace

Explanation::Explanation(const Input& input, const PreservationOptions& options,
                         std::uint64_t mostClosed)
    : input(input),
      owned(input, options),
      test(owned.closure.get()),
      count(input.dependencyCount()),
      components(input.componentCount()),
      mostClosed(mostClosed),
      foundLost(count, 0),
      engine(test->dependencies(), test->attributeCount()),
      usedMemo(kMostUsedEntries) {
  const int n = test->attributeCount();
  positionOf.assign(n, -1);
  order.reserve(n);
  auto place = [&](int a) {
    if (positionOf[a] != -1) return;
    positionOf[a] = static_cast<int>(order.size());
    order.push_back(a);
  };
  for (int j = 0; j < test->componentCount(); ++j) {
    for (int a : test->attributesOf(j)) place(a);
  }
  for (int i = 0; i < count; ++i) {
    for (int a : left(i)) place(a);
    for (int a : right(i)) place(a);
  }
  inZ = Marks(n);
  inMissing = Marks(n);
  inX = Marks(n);
  needed = Marks(n);
  componentSeen = Marks(test->componentCount());
  via.assign(n, -1);
  sought = Marks(n);
  inFrom = Marks(n);
  traced = Marks(n);
  positionIn.assign(n, 0);
}

const std::string& Explanation::name(int a) const {
  assert(a >= 0 && a < static_cast<int>(order.size()));
  return input.names().name(a);
}

std::span<const int> Explanation::left(int i) const {
  assert(i >= 0 && i < count);
  return input.left(i);
}

std::span<const int> Explanation::right(int i) const {
  assert(i >= 0 && i < count);
  return input.right(i);
}

std::vector<int> Explanation::lost() const {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) {
    if (foundLost[i] == kLost) out.push_back(i);
  }
  return out;
}

void Explanation::decide() {
  assert(test);
  // Once every one is, a call costs nothing: a writer may ask again for
  // each dependency it writes.
  if (explained == count) return;
  test->testEach([&](int i) { return foundLost[i] == kUnexplained; },
                 [&](int i, bool holds) {
                   foundLost[i] = holds ? kHolds : kLost;
                   ++explained;
                   lostFound += !holds;
                   return true;
                 });
}

// Finds the attributes of y outside x that no component can ever gain; when
// there are some, the dependency is lost, and result tells it with Z every
// attribute but those, without a closure, which on a long chain of
// components would cost a step a component for every such dependency.
bool Explanation::neverGained(std::span<const int> x, std::span<const int> y) {
  inX.clear();
  for (int a : x) inX.set(a);
  for (int b : y) {
    if (inX.has(b)) continue;
    const int root = test->neverGainedFor(b);
    if (root == -1) continue;
    result.missing.push_back(b);
    result.needs.push_back(root);
  }
  if (result.missing.empty()) return false;
  result.holds = false;
  result.allButMissing = true;
  inMissing.clear();
  for (int b : result.missing) inMissing.set(b);
  return true;
}

int Explanation::firstLost() const {
  const auto at = std::find(foundLost.begin(), foundLost.end(), kLost);
  return at == foundLost.end() ? -1 : static_cast<int>(at - foundLost.begin());
}

void Explanation::sortByPosition(std::vector<int>& attributes) const {
  std::sort(attributes.begin(), attributes.end(),
            [&](int a, int b) { return positionOf[a] < positionOf[b]; });
}

// The first component that holds X and Y; a dependency with both sides
// empty lies in any component.
int Explanation::firstComponentHolding(std::span<const int> x,
                                       std::span<const int> y) const {
  if (x.empty() && y.empty()) return components > 0 ? 0 : -1;
  return owned.components->firstHolding(x, y);
}

const DependencyExplanation& Explanation::explain(int i, bool allSteps) {
  assert(i >= 0 && i < count);
  assert(test);
  result.steps.clear();
  result.reached.clear();
  result.missing.clear();
  result.inside = -1;
  result.neededComponents = 0;
  result.allButMissing = false;
  result.needs.clear();
  std::span<const int> x = left(i);
  std::span<const int> y = right(i);
  char& found = foundLost[i];
  if (closedSpent >= mostClosed && neverGained(x, y)) {
    if (found == kUnexplained) {
      ++explained;
      ++lostFound;
    }
    found = kLost;
    return result;
  }
  result.holds = test->holds(i, trace);
  if (found == kUnexplained) {
    ++explained;
    lostFound += !result.holds;
  }
  found = result.holds ? kHolds : kLost;

  inZ.clear();
  for (int a : trace.reached()) inZ.set(a);

  if (result.holds) {
    result.inside =
        trace.inside() != -1 ? trace.inside() : firstComponentHolding(x, y);
  }
  if (result.inside != -1) {
    result.neededComponents = 1;
    if (allSteps) {
      // X -> Y itself, inside the component, gives what Y adds to X.
      ExplainedStep step{result.inside, {x.begin(), x.end()}, {}, true};
      inX.clear();
      for (int a : x) inX.set(a);
      for (int b : y) {
        if (inX.add(b)) step.gains.push_back(b);
      }
      sortByPosition(step.from);
      sortByPosition(step.gains);
      if (!step.gains.empty()) result.steps.push_back(std::move(step));
    }
    return result;
  }
  if (!result.holds) {
    std::span<const int> z = trace.reached();
    closedSpent += z.size();
    // A Z that holds much of the universe is read off the marks in the
    // universe's order, in one pass over it instead of a sort.
    if (z.size() > order.size() / 16) {
      result.reached.clear();
      for (int a : order) {
        if (inZ.has(a)) result.reached.push_back(a);
      }
    } else {
      result.reached.assign(z.begin(), z.end());
      sortByPosition(result.reached);
    }
    for (int b : y) {
      if (!inZ.has(b)) result.missing.push_back(b);
    }
    if (!allSteps) return result;
  }

  // Walks the steps backwards: a step is needed when it gains an attribute
  // that Y or a later needed step's from asks for, and then its own from is
  // asked for too. X is given, so it is never asked for.
  inX.clear();
  for (int a : x) inX.set(a);
  if (result.holds && !allSteps) {
    prune(y);
    return result;
  }
  const int stepCount = trace.stepCount();
  if (result.holds) {
    trace.keepNeeded(inX, y, needed, keep);
  } else {
    // A lost one keeps every step to its Z.
    needed.clear();
    keep.assign(stepCount, 1);
    for (int s = 0; s < stepCount; ++s) {
      for (int a : trace.from(s)) {
        if (!inX.has(a)) needed.set(a);
      }
    }
  }

  stepsFromNothing(false, allSteps);

  for (int s = 0; s < stepCount; ++s) {
    if (!keep[s] && !allSteps) continue;
    std::span<const int> from = trace.from(s);
    std::span<const int> gains = trace.gains(s);
    ExplainedStep step{trace.component(s),
                       {from.begin(), from.end()},
                       {gains.begin(), gains.end()},
                       keep[s] != 0};
    sortByPosition(step.from);
    sortByPosition(step.gains);
    result.steps.push_back(std::move(step));
  }

  componentSeen.clear();
  for (const ExplainedStep& step : result.steps) {
    if (step.needed && componentSeen.add(step.component)) {
      ++result.neededComponents;
    }
  }
  return result;
}

// What the closure of the empty set derives enters Z first, as one step
// with an empty from for each first component that holds some of it; they
// are added to the steps, needed when a lost dependency's or when they gain
// something needed. Pruned, they gain only what is needed, and any step
// that gains something is kept; otherwise they gain all of it, and only
// the needed ones are kept unless allSteps.
void Explanation::stepsFromNothing(bool pruned, bool allSteps) {
  nothing.clear();
  for (int a : trace.fromNothing()) {
    if (!pruned || needed.has(a)) {
      nothing.emplace_back(test->componentsHolding(a)[0], a);
    }
  }
  std::sort(nothing.begin(), nothing.end(), [&](const auto& p, const auto& q) {
    return p.first != q.first ? p.first < q.first
                              : positionOf[p.second] < positionOf[q.second];
  });
  for (std::size_t k = 0; k < nothing.size();) {
    ExplainedStep step{nothing[k].first, {}, {}, pruned || !result.holds};
    for (; k < nothing.size() && nothing[k].first == step.component; ++k) {
      step.gains.push_back(nothing[k].second);
      step.needed = step.needed || needed.has(nothing[k].second);
    }
    if (step.needed || allSteps) result.steps.push_back(std::move(step));
  }
}

// The pruned derivation of Y, from the trace of a test that held: walking
// back from the last step, a step keeps the gains asked for, and asks in
// turn for the part of its from that derives them. What the closure of the
// empty set gave comes first, as in the whole derivation.
void Explanation::prune(std::span<const int> y) {
  needed.clear();
  for (int b : y) {
    if (!inX.has(b)) needed.set(b);
  }
  std::vector<ExplainedStep>& steps = result.steps;
  for (int s = trace.stepCount() - 1; s >= 0; --s) {
    prunedGains.clear();
    for (int a : trace.gains(s)) {
      if (needed.has(a)) prunedGains.push_back(a);
    }
    if (prunedGains.empty()) continue;
    ExplainedStep step{trace.component(s), {}, prunedGains, true};
    usedFrom(step.component, trace.from(s), prunedGains, step.from);
    for (int a : step.from) {
      if (!inX.has(a)) needed.set(a);
    }
    sortByPosition(step.from);
    sortByPosition(step.gains);
    steps.push_back(std::move(step));
  }
  const std::size_t derivedEnd = steps.size();
  stepsFromNothing(true, false);
  // Backwards, then the steps from nothing: the latter first, then the
  // rest in the order taken.
  std::reverse(steps.begin(), steps.begin() + derivedEnd);
  std::rotate(steps.begin(), steps.begin() + derivedEnd, steps.end());

  componentSeen.clear();
  for (const ExplainedStep& step : steps) {
    if (componentSeen.add(step.component)) ++result.neededComponents;
  }
}

// Fills used with a part of from whose closure under F holds gains: for
// each attribute of gains, the left side of a dependency of F that derives
// it from from at once, and otherwise the attributes of from that a closure
// of from passes through on its way to it. A closure that would count down
// more than kMostPruningUses uses gives up, and used is then all of from.
// For a small component, what each attribute was derived from is
// remembered by the component and the step's from, so that a from met again
// costs nothing new. Costs, for each attribute of gains not remembered, a
// look at the dependencies that derive it, and at most one closure cut
// short.
void Explanation::usedFrom(int j, std::span<const int> from,
                           std::span<const int> gains, std::vector<int>& used) {
  used.clear();
  // One attribute, or none, is all that from can offer.
  if (from.size() <= 1) {
    used.assign(from.begin(), from.end());
    return;
  }
  std::span<const int> r = test->attributesOf(j);
  inFrom.clear();
  for (int a : from) inFrom.set(a);
  if (!deriversMade) {
    deriversMade = true;
    const DependencyIndex& f = test->dependencies();
    derivers = Adjacency(test->attributeCount(), [&](auto&& emit) {
      for (int i = 0; i < f.size(); ++i) {
        for (int b : f.right(i)) emit(b, i);
      }
    });
  }
  if (r.size() > 64 || usedMemo.size() >= kMostUsedEntries) {
    traced.clear();
    rest.clear();
    for (int b : gains) {
      if (!direct(b, used) && !fromOne(b, from, used)) rest.push_back(b);
    }
    if (rest.empty()) return;
    if (traceClosure(from, rest)) {
      walkBack(rest, used);
    } else {
      used.assign(from.begin(), from.end());
    }
    return;
  }

  for (std::size_t p = 0; p < r.size(); ++p) {
    positionIn[r[p]] = static_cast<int>(p);
  }
  auto maskOf = [&](std::span<const int> attributes) {
    std::uint64_t mask = 0;
    for (int a : attributes) mask |= std::uint64_t{1} << positionIn[a];
    return mask;
  };
  const std::uint64_t fromMask = maskOf(from);
  std::size_t entry;
  if (const std::uint64_t* k = usedMemo.find(j, fromMask)) {
    entry = static_cast<std::size_t>(*k);
  } else {
    entry = usedEntries.size();
    usedMemo.remember(j, fromMask, entry);
    usedEntries.push_back(0);
    usedMasks.resize(usedMasks.size() + 64);
  }
  std::uint64_t* masks = usedMasks.data() + 64 * entry;
  std::uint64_t& known = usedEntries[entry];
  // What the dependencies of F give from from at once, then a closure for
  // the rest.
  rest.clear();
  for (int b : gains) {
    const int p = positionIn[b];
    if (known >> p & 1) continue;
    traced.clear();
    usedOne.clear();
    if (direct(b, usedOne) || fromOne(b, from, usedOne)) {
      masks[p] = maskOf(usedOne);
      known |= std::uint64_t{1} << p;
    } else {
      rest.push_back(b);
    }
  }
  if (!rest.empty()) {
    const bool reached = traceClosure(from, rest);
    for (int b : rest) {
      if (reached) {
        traced.clear();
        usedOne.clear();
        walkBack(std::span<const int>(&b, 1), usedOne);
        masks[positionIn[b]] = maskOf(usedOne);
      } else {
        masks[positionIn[b]] = fromMask;
      }
      known |= std::uint64_t{1} << positionIn[b];
    }
  }
  std::uint64_t usedMask = 0;
  for (int b : gains) usedMask |= masks[positionIn[b]];
  for (; usedMask != 0; usedMask &= usedMask - 1) {
    used.push_back(r[std::countr_zero(usedMask)]);
  }
}

// Adds to used, once each as traced tells, the left side of a dependency
// of F that derives b from the attributes marked inFrom, if one does; returns
// whether one does.
bool Explanation::direct(int b, std::vector<int>& used) {
  const DependencyIndex& f = test->dependencies();
  for (int i : derivers[b]) {
    std::span<const int> x = f.left(i);
    bool inside = true;
    for (std::size_t k = 0; inside && k < x.size(); ++k) {
      inside = inFrom.has(x[k]);
    }
    if (!inside) continue;
    for (int a : x) {
      if (traced.add(a)) used.push_back(a);
    }
    return true;  // the first that gives b at once
  }
  return false;
}

// Adds to used, once as traced tells, an attribute of from whose closure
// under F holds b, if one does and the test keeps the closures of single
// attributes; returns whether one was found.
bool Explanation::fromOne(int b, std::span<const int> from,
                          std::vector<int>& used) {
  for (int a : from) {
    const int holds = test->singleClosureHolds(a, b);
    if (holds == -1) return false;
    if (holds == 1) {
      if (traced.add(a)) used.push_back(a);
      return true;
    }
  }
  return false;
}

// Runs the closure of from under F, noting in via the dependency that
// derived each attribute, until it holds every target or has counted down
// kMostPruningUses uses; returns whether it reached every target. The
// targets reached have via set, and the others -1.
bool Explanation::traceClosure(std::span<const int> from,
                               std::span<const int> targets) {
  sought.clear();
  int left = 0;
  for (int b : targets) {
    left += sought.add(b);
    via[b] = -1;
  }
  engine.close(
      from,
      [&](int b, int i) {
        via[b] = i;
        return !(sought.has(b) && --left == 0);
      },
      kMostPruningUses);
  return left == 0;
}

// Adds to used the attributes of the last traced closure's start that the
// targets, which it derived, were derived from, each once, as traced tells.
void Explanation::walkBack(std::span<const int> targets,
                           std::vector<int>& used) {
  const DependencyIndex& f = test->dependencies();
  walk.clear();
  for (int b : targets) {
    if (traced.add(b)) walk.push_back(b);
  }
  while (!walk.empty()) {
    const int b = walk.back();
    walk.pop_back();
    if (inFrom.has(b)) {
      used.push_back(b);
      continue;
    }
    for (int a : f.left(via[b])) {
      if (traced.add(a)) walk.push_back(a);
    }
  }
}
