#include "analysis/single_closures.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "analysis/adjacency.h"

namespace {

// The strongly connected parts of the graph with an edge from x to b for
// every dependency x -> ...b..., numbered from 0, by attribute; count gets
// their number. Tarjan's algorithm with its own stack: O(n + |f|).
std::vector<int> cycleGroups(const DependencyIndex& f, int n, int& count) {
  const Adjacency next(n, [&](auto&& emit) {
    for (int i = 0; i < f.size(); ++i) {
      if (!f.kept(i) || f.leftCount(i) != 1) continue;
      const int x = f.left(i)[0];
      for (int b : f.right(i)) {
        if (b != x) emit(x, b);
      }
    }
  });
  std::vector<int> group(static_cast<std::size_t>(n), -1);
  std::vector<int> order(static_cast<std::size_t>(n), -1);  // of the visit
  std::vector<int> low(static_cast<std::size_t>(n), 0);
  std::vector<int> open;  // visited, not yet given a group
  // The walk: an attribute and how many of its edges it has followed.
  std::vector<std::pair<int, std::size_t>> walk;
  int visited = 0;
  count = 0;
  auto enter = [&](int v) {
    order[v] = low[v] = visited++;
    open.push_back(v);
    walk.emplace_back(v, 0);
  };
  for (int s = 0; s < n; ++s) {
    if (order[s] != -1) continue;
    enter(s);
    while (!walk.empty()) {
      const int v = walk.back().first;
      const std::span<const int> edges = next[v];
      if (walk.back().second < edges.size()) {
        const int w = edges[walk.back().second++];
        if (order[w] == -1) {
          enter(w);
        } else if (group[w] == -1) {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) {
        const int u = walk.back().first;
        low[u] = std::min(low[u], low[v]);
      }
      if (low[v] != order[v]) continue;
      for (int w = -1; w != v;) {
        w = open.back();
        open.pop_back();
        group[w] = count;
      }
      ++count;
    }
  }
  return group;
}

}  // namespace

SingleClosures::SingleClosures(const DependencyIndex& f,
                               std::span<const int> nothingCloses, int n)
    : words((static_cast<std::size_t>(n) + 63) / 64),
      groupOf(cycleGroups(f, n, groups)),
      nothing(words, 0) {
  for (int a : nothingCloses) nothing[a / 64] |= std::uint64_t{1} << (a % 64);
}

const std::uint64_t* SingleClosures::of(int a, ClosureEngine& engine) {
  assert(a >= 0 && static_cast<std::size_t>(a) < groupOf.size());
  if (made.empty()) {
    closures.assign(words * static_cast<std::size_t>(groups), 0);
    made.assign(static_cast<std::size_t>(groups), 0);
  }
  const int g = groupOf[a];
  std::uint64_t* closure =
      closures.data() + static_cast<std::size_t>(g) * words;
  if (!made[g]) {
    made[g] = 1;
    closure[a / 64] |= std::uint64_t{1} << (a % 64);
    engine.close({&a, 1}, [&](int b) {
      closure[b / 64] |= std::uint64_t{1} << (b % 64);
      return true;
    });
  }
  return closure;
}
