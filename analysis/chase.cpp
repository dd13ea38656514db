#include "analysis/chase.h"

#include <algorithm>
#include <cassert>
#include <type_traits>
#include <utility>

#include "analysis/adjacency.h"

namespace {

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

// The first slot of column a in a row's table: the top bits of a times the
// golden ratio, which every bit of a moves.
std::size_t slotOf(int a, int shift) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) *
          0x9E3779B97F4A7C15ull) >>
         shift;
}

}  // namespace

Chase::Chase(ProjectedClosure& test, Budget steps, std::size_t mostDenseCells,
             int signatureBits)
    : f(test.dependencies()),
      budget(steps),
      signatureMask(signatureBits >= 64
                        ? ~std::uint64_t{0}
                        : (std::uint64_t{1} << signatureBits) - 1) {
  const int n = test.attributeCount();
  for (int j = 0; j < test.componentCount(); ++j) {
    if (test.isIncluded(j)) rowComponent.push_back(j);
  }
  rows = static_cast<int>(rowComponent.size());
  universeMark.assign(n, 0);
  for (int j : rowComponent) {
    for (int a : test.attributesOf(j)) {
      if (!universeMark[a]) {
        universeMark[a] = 1;
        ++universeSize;
      }
    }
  }
  if (rows == 0 || rowBecomesWhole(test)) return;

  columns = n;
  columnNodes.resize(n);
  wholeCount.assign(rows, 0);
  // A small tableau keeps a node number for every cell; a large one keeps
  // only the cells that have nodes, in a hash table of each row.
  if (static_cast<std::size_t>(rows) * n <= mostDenseCells) {
    dense.assign(static_cast<std::size_t>(rows) * n, -1);
  } else {
    rowCells.resize(rows);
  }
  inLeft = Marks(n);
  // Every row starts distinguished on its component; the distinguished
  // cells of a column form one class.
  for (int r = 0; r < rows; ++r) {
    for (int a : test.attributesOf(rowComponent[r])) {
      if (node(r, a) != -1) continue;
      if (budget.spent()) {
        releaseTableau();
        return;
      }
      const int x = makeNode(r, a);
      distinguished[x] = 1;
      ++wholeCount[r];
      const int first = columnNodes[a][0];
      if (first != x) unite(find(first), x, a);
    }
  }
  runChase();
  if (!decided()) releaseTableau();
}

// An undecided chase answers only for its rows and universe: the tableau,
// which may take as much memory as its budget allows, goes at once, so that
// another chase run while this one is kept does not add to it.
void Chase::releaseTableau() {
  auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
  release(parent);
  release(size);
  release(next);
  release(rowOf);
  release(firstRow);
  release(distinguished);
  release(columnNodes);
  release(wholeCount);
  release(dense);
  release(rowCells);
  release(table);
  release(active);
  release(pending);
  release(moved);
  inLeft = Marks();
}

// Tries the rows that hold every attribute of the components that no
// dependency has on its right side, since a row can only become whole this
// way if its component holds a key. A row inside what an earlier one
// reached would reach no further, and is not tried.
bool Chase::rowBecomesWhole(ProjectedClosure& test) {
  const int n = static_cast<int>(universeMark.size());
  std::vector<char> onRight(n, 0);
  for (int i = 0; i < f.size(); ++i) {
    for (int b : f.right(i)) onRight[b] = 1;
  }
  std::vector<int> universe;
  for (int a = 0; a < n; ++a) {
    if (universeMark[a]) universe.push_back(a);
  }
  Adjacency rowsHolding(n, [&](auto&& emit) {
    for (int r = 0; r < rows; ++r) {
      for (int a : test.attributesOf(rowComponent[r])) emit(a, r);
    }
  });
  std::vector<int> underivable;
  for (int a : universe) {
    if (!onRight[a]) underivable.push_back(a);
  }
  // A component that holds every attribute is whole from the start. The
  // closure below would say so of any row of a smaller component, since it
  // counts X -> Y inside one component as derived.
  for (int r = 0; r < rows; ++r) {
    if (test.attributesOf(rowComponent[r]).size() == universe.size()) {
      whole = r;
      return true;
    }
  }
  std::vector<char> tried(rows, 0);
  std::vector<int> held(rows, 0);
  for (int a : underivable) {
    for (int r : rowsHolding[a]) ++held[r];
  }
  ClosureTrace trace;
  std::vector<int> inside(rows, 0);
  for (int r = 0; r < rows; ++r) {
    if (tried[r] || held[r] != static_cast<int>(underivable.size())) continue;
    tried[r] = 1;
    if (test.derives(test.attributesOf(rowComponent[r]), universe, trace)) {
      assert(trace.inside() == -1);
      whole = r;
      return true;  // and the tableau is not built
    }
    std::fill(inside.begin(), inside.end(), 0);
    for (int a : trace.reached()) {
      for (int s : rowsHolding[a]) {
        if (++inside[s] ==
            static_cast<int>(test.attributesOf(rowComponent[s]).size())) {
          tried[s] = 1;
        }
      }
    }
  }
  return false;
}

int Chase::node(int r, int a) const {
  if (!dense.empty()) return dense[static_cast<std::size_t>(r) * columns + a];
  const std::vector<Cell>& slots = rowCells[r].slots;
  if (slots.empty()) return -1;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t s = slotOf(a, rowCells[r].shift);; s = (s + 1) & mask) {
    if (slots[s].column == a) return slots[s].node;
    if (slots[s].column == -1) return -1;
  }
}

int Chase::makeNode(int r, int a) {
  budget.spend();
  const int x = static_cast<int>(parent.size());
  if (!dense.empty()) {
    dense[static_cast<std::size_t>(r) * columns + a] = x;
  } else {
    enterCell(r, a, x);
  }
  parent.push_back(x);
  size.push_back(1);
  next.push_back(x);
  rowOf.push_back(r);
  firstRow.push_back(r);
  distinguished.push_back(0);
  columnNodes[a].push_back(x);
  return x;
}

void Chase::enterCell(int r, int a, int x) {
  RowCells& row = rowCells[r];
  if (2 * (row.count + 1) > static_cast<int>(row.slots.size())) {
    std::vector<Cell> old = std::move(row.slots);
    row.slots.assign(old.empty() ? 8 : 2 * old.size(), Cell{-1, -1});
    row.shift = old.empty() ? 61 : row.shift - 1;
    const std::size_t mask = row.slots.size() - 1;
    for (const Cell& cell : old) {
      if (cell.column == -1) continue;
      std::size_t s = slotOf(cell.column, row.shift);
      while (row.slots[s].column != -1) s = (s + 1) & mask;
      row.slots[s] = cell;
    }
  }
  const std::size_t mask = row.slots.size() - 1;
  std::size_t s = slotOf(a, row.shift);
  while (row.slots[s].column != -1) s = (s + 1) & mask;
  row.slots[s] = {a, x};
  ++row.count;
}

int Chase::find(int x) const {
  while (parent[x] != x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

// Merges the classes of the roots x and y in column a. Rows that gain the
// distinguished symbol count one more column; the first row to count every
// attribute of the components is whole. The rows of the smaller class take
// the other's symbol, so they leave the signature tables of the
// dependencies with a on the left and enter them again.
void Chase::unite(int x, int y, int a) {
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
  if (size[x] < size[y]) std::swap(x, y);
  moved.clear();
  if (!table.empty()) {
    int m = y;
    do {
      moved.push_back(rowOf[m]);
      m = next[m];
    } while (m != y);
    for (int r : moved) {
      for (int i : f.uses(a)) {
        if (active[i]) leave(i, r);
      }
      if (budget.spent()) return;
    }
  }
  parent[y] = x;
  size[x] += size[y];
  distinguished[x] = distinguished[x] || distinguished[y];
  firstRow[x] = std::min(firstRow[x], firstRow[y]);
  std::swap(next[x], next[y]);  // joins the two rings
  for (int r : moved) {
    for (int i : f.uses(a)) {
      if (active[i]) enter(i, r);
    }
    if (budget.spent()) return;
  }
}

void Chase::equate(int r, int s, int a) {
  int x = node(r, a);
  const bool newX = x == -1;
  if (newX) x = makeNode(r, a);
  int y = node(s, a);
  const bool newY = y == -1;
  if (newY) y = makeNode(s, a);
  x = find(x);
  y = find(y);
  if (x != y) unite(x, y, a);
  // A row with a symbol newly shared in a may now have one in every column
  // of a left side.
  for (int i : f.uses(a)) {
    if (!active[i]) continue;
    if (newX) enter(i, r);
    if (newY) enter(i, s);
  }
}

bool Chase::signature(int i, int r, std::uint64_t& key) {
  key = mix(static_cast<std::uint64_t>(i) + 1);
  for (int a : f.left(i)) {
    const int c = node(r, a);
    if (c == -1) return false;
    key = mix(key ^ (static_cast<std::uint64_t>(find(c)) + 1));
  }
  key &= signatureMask;
  return true;
}

bool Chase::sameSignature(int i, int r, int s) {
  for (int a : f.left(i)) {
    if (find(node(r, a)) != find(node(s, a))) return false;
  }
  return true;
}

void Chase::enter(int i, int r) {
  if (!budget.spend(1 + f.left(i).size())) return;
  std::uint64_t key = 0;
  if (!signature(i, r, key)) return;
  if (4 * (tableUsed + 1) > 3 * static_cast<int>(table.size())) growTable();
  const std::size_t mask = table.size() - 1;
  std::size_t s = key & mask;
  std::size_t removed = table.size();
  for (;; s = (s + 1) & mask) {
    const Entry& e = table[s];
    if (e.row == -1) break;
    if (e.row == -2) {
      if (removed == table.size()) removed = s;
      continue;
    }
    if (e.key == key && e.dependency == i) {
      if (e.row == r) return;
      if (sameSignature(i, e.row, r)) {
        if (budget.spend()) pending.push_back({e.row, r, i});
        return;
      }
    }
  }
  if (removed != table.size()) {
    s = removed;
  } else {
    ++tableUsed;
  }
  table[s] = {key, i, r};
}

void Chase::leave(int i, int r) {
  std::uint64_t key = 0;
  if (!signature(i, r, key)) return;
  const std::size_t mask = table.size() - 1;
  for (std::size_t s = key & mask; table[s].row != -1; s = (s + 1) & mask) {
    Entry& e = table[s];
    if (e.row == r && e.key == key && e.dependency == i) {
      e.row = -2;
      return;
    }
  }
}

void Chase::growTable() {
  std::vector<Entry> old = std::move(table);
  int live = 0;
  for (const Entry& e : old) live += e.row >= 0;
  std::size_t capacity = 64;
  while (capacity < 4 * static_cast<std::size_t>(live + 1)) capacity *= 2;
  table.assign(capacity, Entry{0, 0, -1});
  const std::size_t mask = capacity - 1;
  for (const Entry& e : old) {
    if (e.row < 0) continue;
    std::size_t s = e.key & mask;
    while (table[s].row != -1) s = (s + 1) & mask;
    table[s] = e;
  }
  tableUsed = live;
}

void Chase::runChase() {
  for (int r = 0; r < rows; ++r) {
    if (wholeCount[r] == universeSize) {
      whole = r;
      return;
    }
  }
  // A dependency whose right side lies in its left side equates nothing.
  active.assign(f.size(), 0);
  for (int i = 0; i < f.size(); ++i) {
    inLeft.clear();
    for (int a : f.left(i)) inLeft.set(a);
    for (int b : f.right(i)) active[i] |= !inLeft.has(b);
  }
  table.assign(64, Entry{0, 0, -1});
  for (int i = 0; i < f.size(); ++i) {
    if (!active[i]) continue;
    std::span<const int> x = f.left(i);
    if (x.empty()) {
      // Every two rows agree on the empty set: the rows are equated with
      // the first at once, rather than queued.
      for (int r = 1; r < rows; ++r) {
        for (int b : f.right(i)) equate(0, r, b);
        if (whole != -1 || budget.spent()) return;
      }
      continue;
    }
    int rarest = x[0];
    for (int a : x) {
      if (columnNodes[a].size() < columnNodes[rarest].size()) rarest = a;
    }
    // Every row with a symbol in each column of X enters, even alone: a row
    // that gains one later meets it there.
    for (std::size_t k = 0; k < columnNodes[rarest].size(); ++k) {
      enter(i, rowOf[columnNodes[rarest][k]]);
    }
    if (budget.spent()) return;
  }
  while (!pending.empty() && whole == -1 && !budget.spent()) {
    const Pending p = pending.back();
    pending.pop_back();
    inLeft.clear();
    for (int a : f.left(p.dependency)) inLeft.set(a);
    for (int b : f.right(p.dependency)) {
      if (!inLeft.has(b)) equate(p.r, p.s, b);
      if (whole != -1 || budget.spent()) return;
    }
  }
}

std::vector<std::vector<int>> Chase::sharedCells() const {
  assert(decided());
  std::vector<std::vector<int>> out(rows);
  if (lossless()) return out;
  for (std::size_t a = 0; a < columnNodes.size(); ++a) {
    for (int x : columnNodes[a]) out[rowOf[x]].push_back(static_cast<int>(a));
  }
  return out;
}

int Chase::value(int r, int a) const {
  assert(r >= 0 && r < rows && decided());
  const int x = parent.empty() ? -1 : node(r, a);
  if (x == -1) return r + 1;
  const int root = find(x);
  return distinguished[root] ? 0 : firstRow[root] + 1;
}
