#include "analysis/explanation.h"

#include <algorithm>
#include <cassert>
#include <utility>

Explanation::Explanation(const Input& input, const PreservationOptions& options)
    : input(input),
      owned(input, options),
      test(owned.closure.get()),
      count(input.dependencyCount()),
      components(input.componentCount()),
      foundLost(count, 0) {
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
  inX = Marks(n);
  needed = Marks(n);
  componentSeen = Marks(test->componentCount());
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
  std::span<const int> x = left(i);
  std::span<const int> y = right(i);
  result.holds = test->holds(i, trace);
  char& found = foundLost[i];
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
    result.reached.assign(z.begin(), z.end());
    sortByPosition(result.reached);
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

  // What the closure of the empty set derives enters Z first, as one step
  // with an empty from for each first component that holds some of it.
  nothing.clear();
  for (int a : trace.fromNothing()) {
    nothing.emplace_back(test->componentsHolding(a)[0], a);
  }
  std::sort(nothing.begin(), nothing.end(), [&](const auto& p, const auto& q) {
    return p.first != q.first ? p.first < q.first
                              : positionOf[p.second] < positionOf[q.second];
  });
  for (std::size_t k = 0; k < nothing.size();) {
    ExplainedStep step{nothing[k].first, {}, {}, !result.holds};
    for (; k < nothing.size() && nothing[k].first == step.component; ++k) {
      step.gains.push_back(nothing[k].second);
      step.needed = step.needed || needed.has(nothing[k].second);
    }
    if (step.needed || allSteps) result.steps.push_back(std::move(step));
  }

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
