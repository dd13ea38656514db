#include "analysis/chase.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "analysis/marks.h"

namespace {

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

std::uint64_t cellKey(int r, int a) {
  return (static_cast<std::uint64_t>(r) << 32) | static_cast<std::uint32_t>(a);
}

}  // namespace

Chase::Chase(const DependencyIndex& f, int attributeCount,
             const std::vector<std::span<const int>>& components)
    : f(f),
      rows(static_cast<int>(components.size())),
      universeMark(attributeCount, 0),
      columnNodes(attributeCount),
      wholeCount(components.size(), 0),
      cells(64, Slot{0, -1}) {
  for (std::span<const int> r : components) {
    for (int a : r) {
      assert(a >= 0 && a < attributeCount);
      if (!universeMark[a]) {
        universeMark[a] = 1;
        ++universeSize;
      }
    }
  }
  // Every row starts distinguished on its component; the distinguished
  // cells of a column form one class.
  for (int r = 0; r < rows; ++r) {
    for (int a : components[r]) {
      if (node(r, a) != -1) continue;
      const int x = makeNode(r, a);
      distinguished[x] = 1;
      ++wholeCount[r];
      if (columnNodes[a].size() > 1) unite(find(columnNodes[a][0]), x);
    }
    if (whole == -1 && wholeCount[r] == universeSize) whole = r;
  }
  if (whole == -1) run();
}

int Chase::node(int r, int a) const {
  const std::uint64_t key = cellKey(r, a);
  const std::size_t mask = cells.size() - 1;
  for (std::size_t s = mix(key) & mask;; s = (s + 1) & mask) {
    if (cells[s].node == -1) return -1;
    if (cells[s].key == key) return cells[s].node;
  }
}

int Chase::makeNode(int r, int a) {
  if (2 * (cellCount + 1) > static_cast<int>(cells.size())) {
    std::vector<Slot> old = std::move(cells);
    cells.assign(2 * old.size(), Slot{0, -1});
    const std::size_t mask = cells.size() - 1;
    for (const Slot& slot : old) {
      if (slot.node == -1) continue;
      std::size_t s = mix(slot.key) & mask;
      while (cells[s].node != -1) s = (s + 1) & mask;
      cells[s] = slot;
    }
  }
  const std::uint64_t key = cellKey(r, a);
  const std::size_t mask = cells.size() - 1;
  std::size_t s = mix(key) & mask;
  while (cells[s].node != -1) s = (s + 1) & mask;
  const int x = static_cast<int>(parent.size());
  cells[s] = {key, x};
  ++cellCount;
  parent.push_back(x);
  rank.push_back(0);
  next.push_back(x);
  rowOf.push_back(r);
  firstRow.push_back(r);
  distinguished.push_back(0);
  columnNodes[a].push_back(x);
  return x;
}

int Chase::find(int x) const {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

// Merges the classes of the roots x and y. Rows that gain the
// distinguished symbol count one more column; the first row to count every
// attribute of the components is whole.
void Chase::unite(int x, int y) {
  assert(x != y && parent[x] == x && parent[y] == y);
  if (distinguished[x] != distinguished[y]) {
    const int plain = distinguished[x] ? y : x;
    int m = plain;
    do {
      if (++wholeCount[rowOf[m]] == universeSize && whole == -1) {
        whole = rowOf[m];
      }
      m = next[m];
    } while (m != plain);
  }
  if (rank[x] < rank[y]) std::swap(x, y);
  parent[y] = x;
  if (rank[x] == rank[y]) ++rank[x];
  distinguished[x] = distinguished[x] || distinguished[y];
  firstRow[x] = std::min(firstRow[x], firstRow[y]);
  std::swap(next[x], next[y]);  // joins the two rings
}

bool Chase::equate(int r, int s, int a) {
  int x = node(r, a);
  if (x == -1) x = makeNode(r, a);
  int y = node(s, a);
  if (y == -1) y = makeNode(s, a);
  x = find(x);
  y = find(y);
  if (x == y) return false;
  unite(x, y);
  return true;
}

void Chase::run() {
  const int m = f.size();
  std::vector<int> queue;
  std::vector<char> queued(m, 1);
  queue.reserve(m);
  for (int i = 0; i < m; ++i) queue.push_back(i);

  Marks inX(static_cast<int>(columnNodes.size()));
  Marks changed(static_cast<int>(columnNodes.size()));
  std::vector<int> changedColumns;

  // The rows that may agree on X, with a hash of their symbols on X.
  struct Entry {
    std::uint64_t hash;
    int row;
  };
  std::vector<Entry> entries;
  std::vector<int> roots;    // every entry's symbols on X, back to back
  std::vector<int> rootsOf;  // row to its place in roots
  std::vector<int> group;
  rootsOf.assign(rows, 0);

  for (std::size_t head = 0; head < queue.size() && whole == -1; ++head) {
    const int i = queue[head];
    queued[i] = 0;
    std::span<const int> x = f.left(i);
    std::span<const int> y = f.right(i);
    if (y.empty()) continue;
    inX.clear();
    for (int a : x) inX.set(a);

    // Group the rows by their symbols on X: every row agrees on the empty
    // X; otherwise only rows that share a symbol in every column of X can.
    entries.clear();
    roots.clear();
    const std::size_t width = x.size();
    if (x.empty()) {
      for (int r = 0; r < rows; ++r) entries.push_back({0, r});
    } else {
      int rarest = x[0];
      for (int a : x) {
        if (columnNodes[a].size() < columnNodes[rarest].size()) rarest = a;
      }
      if (columnNodes[rarest].size() < 2) continue;
      for (int n : columnNodes[rarest]) {
        const int r = rowOf[n];
        const std::size_t start = roots.size();
        std::uint64_t h = 0;
        bool shared = true;
        for (int a : x) {
          const int c = a == rarest ? n : node(r, a);
          if (c == -1) {
            shared = false;
            break;
          }
          const int root = find(c);
          roots.push_back(root);
          h = mix(h + static_cast<std::uint64_t>(root) + 1);
        }
        if (!shared) {
          roots.resize(start);
          continue;
        }
        rootsOf[r] = static_cast<int>(start);
        entries.push_back({h, r});
      }
      std::sort(entries.begin(), entries.end(),
                [](const Entry& p, const Entry& q) {
                  return p.hash != q.hash ? p.hash < q.hash : p.row < q.row;
                });
    }
    auto same = [&](int r, int s) {
      return width == 0 || std::equal(roots.begin() + rootsOf[r],
                                      roots.begin() + rootsOf[r] + width,
                                      roots.begin() + rootsOf[s]);
    };

    changedColumns.clear();
    changed.clear();
    auto equateGroup = [&] {
      for (int b : y) {
        if (inX.has(b)) continue;
        for (std::size_t g = 1; g < group.size() && whole == -1; ++g) {
          if (equate(group[0], group[g], b) && changed.add(b)) {
            changedColumns.push_back(b);
          }
        }
      }
    };
    for (std::size_t begin = 0, end = 0; begin < entries.size() && whole == -1;
         begin = end) {
      end = begin + 1;
      while (end < entries.size() && entries[end].hash == entries[begin].hash) {
        ++end;
      }
      // Rows of one hash agree on X but for a rare collision of hashes:
      // split off those equal to the first until fewer than two are left.
      std::size_t left = end;
      while (left - begin > 1 && whole == -1) {
        group.clear();
        std::size_t kept = begin;
        const int leader = entries[begin].row;
        for (std::size_t e = begin; e < left; ++e) {
          if (same(leader, entries[e].row)) {
            group.push_back(entries[e].row);
          } else {
            entries[kept++] = entries[e];
          }
        }
        left = kept;
        if (group.size() > 1) equateGroup();
      }
    }

    for (int b : changedColumns) {
      for (int k : f.uses(b)) {
        if (!queued[k]) {
          queued[k] = 1;
          queue.push_back(k);
        }
      }
    }
  }
}

int Chase::value(int r, int a) const {
  assert(r >= 0 && r < rows);
  const int x = node(r, a);
  if (x == -1) return r + 1;
  const int root = find(x);
  return distinguished[root] ? 0 : firstRow[root] + 1;
}
