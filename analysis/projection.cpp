#include "analysis/projection.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "analysis/adjacency.h"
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

// The closures of every subset of a few attributes, cut to them, under
// single-right dependencies numbered locally. The subsets are closed depth
// first, each from the closure of the one it extends by an attribute, which
// is taken back after, so that an attribute's dependencies are walked only
// when the closure gains it: where the subsets' closures share a long
// derivation, it is walked once for each place the search first gains it,
// not once for each subset.
class SubsetClosures {
 public:
  // dependencies' attributes lie below n; of attributes, -1 marks one that
  // no dependency names, which only itself holds.
  SubsetClosures(const std::vector<std::pair<std::vector<int>, int>>& local,
                 int n, std::vector<int> attributes, Budget& budget)
      : right(local.size()),
        count(local.size()),
        uses(n,
             [&](auto&& emit) {
               for (std::size_t i = 0; i < local.size(); ++i) {
                 for (int b : local[i].first) emit(b, static_cast<int>(i));
               }
             }),
        closed(static_cast<std::size_t>(n), 0),
        attributes(std::move(attributes)),
        gained(std::size_t{1} << this->attributes.size(), 0),
        budget(budget) {
    for (std::size_t i = 0; i < local.size(); ++i) {
      right[i] = local[i].second;
      count[i] = static_cast<int>(local[i].first.size());
    }
  }

  SubsetClosures(const SubsetClosures&) = delete;
  SubsetClosures& operator=(const SubsetClosures&) = delete;

  // Closes every subset; false when the budget ran out first, and then only
  // some subsets have their closures.
  bool run() {
    for (std::size_t i = 0; i < right.size() && !out; ++i) {
      if (count[i] == 0) add(right[i]);
    }
    if (!out) visit(0, 0);
    return !out;
  }

  // Of the subset with bit k for attribute k: the bits of the attributes
  // outside it that its closure holds.
  unsigned of(unsigned subset) const { return gained[subset]; }

 private:
  std::vector<int> right;
  std::vector<int> count;  // left attributes not yet in the closure
  Adjacency uses;          // attribute to the dependencies it is left of
  std::vector<char> closed;
  std::vector<int> log;  // the closure's attributes in the order gained
  std::vector<int> attributes;
  std::vector<unsigned> gained;  // by subset
  Budget& budget;
  bool out = false;

  // Puts a into the closure with all that then follows.
  void add(int a) {
    std::size_t next = log.size();
    if (!gain(a)) return;
    for (; next < log.size(); ++next) {
      const std::span<const int> list = uses[log[next]];
      if (!budget.spend(list.size() + 1)) {
        out = true;
        return;
      }
      for (int i : list) {
        if (--count[i] == 0) gain(right[i]);
      }
    }
  }
  bool gain(int a) {
    if (closed[a]) return false;
    closed[a] = 1;
    log.push_back(a);
    return true;
  }
  // Takes back what the closure gained after its first size attributes.
  void undo(std::size_t size) {
    while (log.size() > size) {
      const int a = log.back();
      log.pop_back();
      closed[a] = 0;
      for (int i : uses[a]) ++count[i];
    }
  }

  // Records subset, whose closure this is, and closes each subset that
  // extends it by an attribute from the first-th on.
  void visit(unsigned subset, std::size_t first) {
    unsigned held = 0;
    for (std::size_t k = 0; k < attributes.size(); ++k) {
      const int a = attributes[k];
      if (!(subset >> k & 1u) && a >= 0 && closed[a]) held |= 1u << k;
    }
    gained[subset] = held;
    for (std::size_t k = first; k < attributes.size() && !out; ++k) {
      const std::size_t size = log.size();
      if (attributes[k] >= 0) add(attributes[k]);
      if (!out) visit(subset | 1u << k, k + 1);
      undo(size);
    }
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
  std::vector<int> global;  // local number to attribute
  std::vector<int>& localOf = scratch.number;
  Marks& met = scratch.member;
  met.clear();
  std::vector<std::pair<std::vector<int>, int>> single;
  // In f's order, so that what holds inside as written keeps its place.
  std::vector<int> applied(closure.applied().begin(), closure.applied().end());
  std::sort(applied.begin(), applied.end());
  auto meet = [&](int b) {
    if (!met.add(b)) return;
    localOf[b] = static_cast<int>(global.size());
    global.push_back(b);
  };
  for (int i : applied) {
    const IdDependency& d = f[i];
    for (int a : d.right) {
      if (closure.rank(a) > limit) continue;
      if (std::find(d.left.begin(), d.left.end(), a) != d.left.end()) continue;
      single.push_back({d.left, a});
      for (int b : d.left) meet(b);
      meet(a);
    }
  }
  auto local = [&](int a) { return localOf[a]; };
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
    // many attributes outside would need eliminating. Only the
    // dependencies met above can apply from a subset.
    const auto count = static_cast<int>(attributes.size());
    std::vector<std::pair<std::vector<int>, int>> numbered;
    numbered.reserve(single.size());
    for (const auto& [left, a] : single) {
      std::vector<int> x;
      x.reserve(left.size());
      for (int b : left) x.push_back(local(b));
      numbered.push_back({std::move(x), local(a)});
    }
    std::vector<int> named;
    for (int a : attributes) named.push_back(met.has(a) ? local(a) : -1);
    SubsetClosures subsets(numbered, n, std::move(named), budget);
    result.complete = subsets.run();
    std::vector<IdDependency> all;
    for (unsigned subset = 0; subset < (1u << count); ++subset) {
      const unsigned held = subsets.of(subset);
      if (held == 0) continue;
      IdDependency d;
      for (int k = 0; k < count; ++k) {
        if (subset & (1u << k)) d.left.push_back(attributes[k]);
        if (held & (1u << k)) d.right.push_back(attributes[k]);
      }
      all.push_back(std::move(d));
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
