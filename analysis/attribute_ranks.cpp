#include "analysis/attribute_ranks.h"

#include <algorithm>

// Ranks the attributes by Tarjan's algorithm on the graph with an edge from
// every attribute of a left side to every attribute of that dependency's
// right side, walked without building it. Tarjan's finds the components of
// the graph that reach nothing unfinished first, so ranks that count down
// from the top grow along every edge.
AttributeRanks::AttributeRanks(const DependencyIndex& dependencies, int n) {
  ranks.assign(n, -1);
  std::vector<int> order(n, -1), low(n, 0), stack;
  std::vector<char> onStack(n, 0);
  struct Frame {
    int a;
    std::size_t use;   // position in dependencies.uses(a)
    std::size_t side;  // position in the right side of that dependency
  };
  std::vector<Frame> frames;
  int counter = 0;
  int nextRank = n;  // ranks count down, so that later ones are lower
  for (int root = 0; root < n; ++root) {
    if (order[root] != -1) continue;
    frames.push_back({root, 0, 0});
    order[root] = low[root] = counter++;
    stack.push_back(root);
    onStack[root] = 1;
    while (!frames.empty()) {
      Frame& f = frames.back();
      std::span<const int> uses = dependencies.uses(f.a);
      int child = -1;
      while (f.use < uses.size()) {
        std::span<const int> right = dependencies.right(uses[f.use]);
        if (f.side < right.size()) {
          child = right[f.side++];
          break;
        }
        ++f.use;
        f.side = 0;
      }
      if (child != -1) {
        if (order[child] == -1) {
          order[child] = low[child] = counter++;
          stack.push_back(child);
          onStack[child] = 1;
          frames.push_back({child, 0, 0});
        } else if (onStack[child]) {
          low[f.a] = std::min(low[f.a], order[child]);
        }
        continue;
      }
      const int a = f.a;
      frames.pop_back();
      if (!frames.empty()) {
        int parent = frames.back().a;
        low[parent] = std::min(low[parent], low[a]);
      }
      if (low[a] == order[a]) {
        --nextRank;
        std::size_t members = 0;
        int b;
        do {
          b = stack.back();
          stack.pop_back();
          onStack[b] = 0;
          ranks[b] = nextRank;
          ++members;
        } while (b != a);
        largest = std::max(largest, members);
      }
    }
  }
}
