#include "analysis/projection.h"

#include <algorithm>
#include <cstddef>

#include "analysis/fd_closure.h"
#include "analysis/marks.h"

namespace {

// Single-right dependencies, each left side ascending, with those that
// derive each attribute listed; a dependency removed is marked dead and
// dropped from the lists when they are next walked.
class Resolution {
 public:
  Resolution(int attributeCount, Budget& budget)
      : deriving(attributeCount), budget(budget) {}

  std::vector<std::vector<int>> left;
  std::vector<int> right;
  std::vector<char> alive;
  std::vector<std::vector<int>> deriving;  // attribute to its dependencies
  Budget& budget;
  bool out = false;

  // Adds x -> a unless a dependency v -> a with v inside x is there;
  // removes those that x -> a makes redundant.
  void add(std::vector<int> x, int a) {
    std::vector<int>& list = deriving[a];
    std::size_t kept = 0;
    for (int i : list) {
      if (!alive[i]) continue;
      list[kept++] = i;
      if (!budget.spend(left[i].size() + x.size() + 1)) out = true;
    }
    list.resize(kept);
    if (out) return;
    for (int i : list) {
      if (std::includes(x.begin(), x.end(), left[i].begin(), left[i].end())) {
        return;
      }
    }
    for (int i : list) {
      if (std::includes(left[i].begin(), left[i].end(), x.begin(), x.end())) {
        alive[i] = 0;
      }
    }
    list.push_back(static_cast<int>(right.size()));
    left.push_back(std::move(x));
    right.push_back(a);
    alive.push_back(1);
  }
};

}  // namespace

Projection projectionOf(std::span<const int> attributes,
                        std::span<const IdDependency> f, int attributeCount,
                        Budget& budget) {
  Projection result;
  Marks inside(attributeCount);
  for (int a : attributes) inside.set(a);

  // Only dependencies whose left side the closure of all the attributes
  // holds can ever apply from a subset of them.
  FdClosure closure(f, attributeCount);
  closure.close(attributes);
  Resolution g(attributeCount, budget);
  for (const IdDependency& d : f) {
    if (!std::all_of(d.left.begin(), d.left.end(),
                     [&](int a) { return closure.holds(a); })) {
      continue;
    }
    std::vector<int> x = d.left;
    std::sort(x.begin(), x.end());
    for (int a : d.right) {
      if (!std::binary_search(x.begin(), x.end(), a)) g.add(x, a);
      if (g.out) break;
    }
    if (g.out) break;
  }

  // The attributes outside that some left side needs, to be eliminated.
  std::vector<int> outside;
  {
    Marks needed(attributeCount);
    for (std::size_t i = 0; i < g.left.size(); ++i) {
      for (int a : g.left[i]) {
        if (!inside.has(a) && needed.add(a)) outside.push_back(a);
      }
    }
  }
  std::vector<std::vector<int>> using_(attributeCount);
  for (std::size_t i = 0; i < g.left.size(); ++i) {
    for (int a : g.left[i]) {
      if (!inside.has(a)) using_[a].push_back(static_cast<int>(i));
    }
  }
  std::vector<int> ins;
  std::vector<int> outs;
  while (!outside.empty() && !g.out) {
    // The attribute with the fewest combinations next, the first on ties.
    std::size_t best = 0;
    std::size_t bestCost = 0;
    for (std::size_t k = 0; k < outside.size(); ++k) {
      const int b = outside[k];
      std::size_t in = 0;
      for (int i : g.deriving[b]) in += g.alive[i] ? 1 : 0;
      std::size_t out = 0;
      for (int i : using_[b]) out += g.alive[i] ? 1 : 0;
      const std::size_t cost = in * out;
      if (k == 0 || cost < bestCost) {
        best = k;
        bestCost = cost;
      }
    }
    if (!budget.spend(outside.size())) {
      g.out = true;
      break;
    }
    const int b = outside[best];
    outside.erase(outside.begin() + static_cast<std::ptrdiff_t>(best));
    ins.clear();
    for (int i : g.deriving[b]) {
      if (g.alive[i]) ins.push_back(i);
    }
    outs.clear();
    for (int i : using_[b]) {
      if (g.alive[i]) outs.push_back(i);
    }
    for (int i : ins) g.alive[i] = 0;
    for (int i : outs) g.alive[i] = 0;
    for (int i : ins) {
      for (int j : outs) {
        // z -> c and x -> b give (z - b) + x -> c.
        std::vector<int> w;
        w.reserve(g.left[i].size() + g.left[j].size());
        for (int a : g.left[j]) {
          if (a != b) w.push_back(a);
        }
        w.insert(w.end(), g.left[i].begin(), g.left[i].end());
        std::sort(w.begin(), w.end());
        w.erase(std::unique(w.begin(), w.end()), w.end());
        const int c = g.right[j];
        if (std::binary_search(w.begin(), w.end(), c)) continue;
        const auto made = static_cast<int>(g.right.size());
        g.add(std::move(w), c);
        if (g.out) break;
        if (static_cast<int>(g.right.size()) > made) {
          for (int a : g.left[made]) {
            if (!inside.has(a)) using_[a].push_back(made);
          }
        }
      }
      if (g.out) break;
    }
  }

  // What lies inside now holds there; past the budget it is only part.
  std::vector<IdDependency> within;
  for (std::size_t i = 0; i < g.left.size(); ++i) {
    if (!g.alive[i] || !inside.has(g.right[i])) continue;
    if (!std::all_of(g.left[i].begin(), g.left[i].end(),
                     [&](int a) { return inside.has(a); })) {
      continue;
    }
    within.push_back({g.left[i], {g.right[i]}});
  }
  result.dependencies = minimalCover(within, attributeCount);
  result.complete = !g.out;
  return result;
}
