/*
 * Walks the graph depth first without recursion: walk stands in for the call stack, and open holds
 * visited keys until their part is complete, so a part is numbered after every other part it
 * reaches.
 */
#include "analysis/cycle_groups.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

std::vector<int> cycleGroups(int n, const Adjacency& next, int& count) {
  std::vector<int> group(static_cast<std::size_t>(n), -1);
  std::vector<int> order(static_cast<std::size_t>(n), -1);  // of the visit
  std::vector<int> low(static_cast<std::size_t>(n), 0);
  std::vector<int> open;  // visited, not yet given a part
  // The walk: a key and how many of its edges it has followed.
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
        // The count advances before enter, which may reallocate walk.
        const int w = edges[walk.back().second++];
        if (order[w] == -1) {
          enter(w);
        } else if (group[w] == -1) {
          // A key that already has a part cannot reach v, so only open keys lower low.
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) {
        const int u = walk.back().first;
        low[u] = std::min(low[u], low[v]);
      }
      // With edges 0->1 and 1->0, key 1 ends with low 0 against order 1 and stays open; key 0 then
      // pops both.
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
