#include "analysis/projection.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "analysis/fd_closure.h"
#include "analysis/marks.h"
#include "analysis/relation_tests.h"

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
  // Adds a dependency of f unchecked: in a minimal cover none with the same
  // right side has a smaller left side (and were f not minimal, one that has
  // would only cost work).
  void addOfCover(std::vector<int> x, int a) {
    if (!budget.spend(x.size() + 1)) {
      out = true;
      return;
    }
    deriving[a].push_back(static_cast<int>(right.size()));
    left.push_back(std::move(x));
    right.push_back(a);
    alive.push_back(1);
  }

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
                        std::span<const IdDependency> f, FdClosure& closure,
                        RelationScratch& scratch, Budget& budget,
                        std::size_t mostEnumerated) {
  Projection result;
  Marks& inside = scratch.inside;
  inside.clear();
  for (int a : attributes) inside.set(a);

  // Only dependencies that the closure of all the attributes applies can
  // ever apply from a subset of them; of their right sides only what is
  // ranked up to the attributes' highest rank can lead back inside.
  const int limit = closure.highestRank(attributes);
  // A budget found spent, or one it shares, costs no closure more.
  if (!budget.spend(0)) {
    result.complete = false;
    return result;
  }
  closure.close(attributes, limit);
  if (!budget.spend(closure.work() + 1)) {
    result.complete = false;
    return result;
  }
  // The attributes met, numbered locally in the order met, so that the
  // work is that of the dependencies met and not of all attributes.
  std::vector<int> global;   // local number to attribute
  std::vector<int> localOf;  // by position in global's sort, see below
  Marks& met = scratch.member;
  met.clear();
  std::vector<std::pair<std::vector<int>, int>> single;
  // In f's order, so that what holds inside as written keeps its place.
  std::vector<int> applied(closure.applied().begin(), closure.applied().end());
  std::sort(applied.begin(), applied.end());
  for (int i : applied) {
    const IdDependency& d = f[i];
    for (int a : d.right) {
      if (closure.rank(a) > limit) continue;
      if (std::find(d.left.begin(), d.left.end(), a) != d.left.end()) continue;
      single.push_back({d.left, a});
      for (int b : d.left) {
        if (met.add(b)) global.push_back(b);
      }
      if (met.add(a)) global.push_back(a);
    }
  }
  std::vector<int> sortedGlobal = global;
  std::sort(sortedGlobal.begin(), sortedGlobal.end());
  localOf.resize(sortedGlobal.size());
  for (std::size_t k = 0; k < global.size(); ++k) {
    const auto at =
        std::lower_bound(sortedGlobal.begin(), sortedGlobal.end(), global[k]) -
        sortedGlobal.begin();
    localOf[static_cast<std::size_t>(at)] = static_cast<int>(k);
  }
  auto local = [&](int a) {
    const auto at =
        std::lower_bound(sortedGlobal.begin(), sortedGlobal.end(), a) -
        sortedGlobal.begin();
    return localOf[static_cast<std::size_t>(at)];
  };
  const int n = static_cast<int>(global.size());
  std::vector<char> in(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < n; ++k) in[k] = inside.has(global[k]) ? 1 : 0;

  Resolution g(n, budget);
  for (auto& [left, a] : single) {
    std::vector<int> x;
    x.reserve(left.size());
    for (int b : left) x.push_back(local(b));
    std::sort(x.begin(), x.end());
    g.addOfCover(std::move(x), local(a));
    if (g.out) break;
  }

  // The attributes outside that some left side needs, to be eliminated.
  std::vector<int> outside;
  std::vector<std::vector<int>> using_(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < g.left.size(); ++i) {
    for (int a : g.left[i]) {
      if (in[a]) continue;
      if (using_[a].empty()) outside.push_back(a);
      using_[a].push_back(static_cast<int>(i));
    }
  }
  if (outside.empty() && !g.out) {
    // Nothing to eliminate: what holds inside is what f's dependencies
    // with their left side inside give inside, which, f being a minimal
    // cover, is one already.
    for (int i : applied) {
      const IdDependency& d = f[i];
      if (!std::all_of(d.left.begin(), d.left.end(),
                       [&](int a) { return inside.has(a); })) {
        continue;
      }
      IdDependency cut{d.left, {}};
      for (int a : d.right) {
        if (inside.has(a)) cut.right.push_back(a);
      }
      if (cut.right.empty()) continue;
      std::sort(cut.left.begin(), cut.left.end());
      std::sort(cut.right.begin(), cut.right.end());
      result.dependencies.push_back(std::move(cut));
    }
    return result;
  }
  if (attributes.size() <= mostEnumerated) {
    // Few attributes: the closure of each subset, cut to them, gives all
    // that holds inside, for at most 2^mostEnumerated closures, however
    // many attributes outside would need eliminating.
    const auto count = static_cast<int>(attributes.size());
    std::vector<IdDependency> all;
    std::vector<int> x;
    for (unsigned subset = 0; subset < (1u << count); ++subset) {
      x.clear();
      for (int k = 0; k < count; ++k) {
        if (subset & (1u << k)) x.push_back(attributes[k]);
      }
      closure.close(x, limit);
      if (!budget.spend(closure.work() + 1)) {
        result.complete = false;
        break;
      }
      IdDependency d{x, {}};
      for (int k = 0; k < count; ++k) {
        if (!(subset & (1u << k)) && closure.holds(attributes[k])) {
          d.right.push_back(attributes[k]);
        }
      }
      if (!d.right.empty()) all.push_back(std::move(d));
    }
    // Numbered locally for the cover, as above.
    std::vector<int> sorted(attributes.begin(), attributes.end());
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](int a) {
      return static_cast<int>(
          std::lower_bound(sorted.begin(), sorted.end(), a) - sorted.begin());
    };
    for (IdDependency& d : all) {
      for (int& a : d.left) a = at(a);
      for (int& a : d.right) a = at(a);
    }
    for (IdDependency& d : minimalCover(all, count)) {
      for (int& a : d.left) a = sorted[a];
      for (int& a : d.right) a = sorted[a];
      std::sort(d.left.begin(), d.left.end());
      std::sort(d.right.begin(), d.right.end());
      result.dependencies.push_back(std::move(d));
    }
    return result;
  }
  std::vector<int> ins;
  std::vector<int> outs;
  while (!outside.empty() && !g.out) {
    // The attribute with the fewest combinations next, the first on ties.
    // Walking the lists drops the dead from them, and is charged.
    std::size_t best = 0;
    std::size_t bestCost = 0;
    std::size_t walked = 0;
    auto alive = [&](std::vector<int>& list) {
      walked += list.size();
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](int i) { return !g.alive[i]; }),
                 list.end());
      return list.size();
    };
    for (std::size_t k = 0; k < outside.size(); ++k) {
      const int b = outside[k];
      const std::size_t cost = alive(g.deriving[b]) * alive(using_[b]);
      if (k == 0 || cost < bestCost) {
        best = k;
        bestCost = cost;
      }
    }
    if (!budget.spend(outside.size() + walked)) {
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
            if (!in[a]) using_[a].push_back(made);
          }
        }
      }
      if (g.out) break;
    }
  }

  // What lies inside now holds there; past the budget it is only part.
  std::vector<IdDependency> within;
  for (std::size_t i = 0; i < g.left.size(); ++i) {
    if (!g.alive[i] || !in[g.right[i]]) continue;
    if (!std::all_of(g.left[i].begin(), g.left[i].end(),
                     [&](int a) { return in[a] != 0; })) {
      continue;
    }
    within.push_back({g.left[i], {g.right[i]}});
  }
  for (IdDependency& d : minimalCover(within, n)) {
    for (int& a : d.left) a = global[a];
    for (int& a : d.right) a = global[a];
    std::sort(d.left.begin(), d.left.end());
    std::sort(d.right.begin(), d.right.end());
    result.dependencies.push_back(std::move(d));
  }
  result.complete = !g.out;
  return result;
}

Projection projectionOf(std::span<const int> attributes,
                        std::span<const IdDependency> f, int attributeCount,
                        Budget& budget) {
  FdClosure closure(f, attributeCount);
  RelationScratch scratch(attributeCount);
  return projectionOf(attributes, f, closure, scratch, budget);
}
