#include "analysis/enforcement.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "analysis/lazy_counts.h"
#include "analysis/marks.h"

Tables tablesOf(const Input& input) {
  Tables tables;
  tables.tableOf.assign(input.componentCount(), -1);
  tables.stored.assign(input.names().size(), 0);
  // Ordered by the sorted attribute sets, so that no input makes the look-up
  // slow.
  std::map<std::vector<int>, int> seen;
  for (int j = 0; j < input.componentCount(); ++j) {
    std::vector<int> set(input.component(j).begin(), input.component(j).end());
    for (int a : set) tables.stored[a] = 1;
    std::sort(set.begin(), set.end());
    const auto [at, added] = seen.emplace(std::move(set), 0);
    if (added) {
      at->second = static_cast<int>(tables.components.size());
      tables.components.push_back(j);
    }
    tables.tableOf[j] = at->second;
  }
  return tables;
}

namespace {

// The closure of attribute sets under the key dependencies, each key of a
// table determining the whole table, by counting for every key dependency
// the attributes of its key not reached yet; the counts are set back all at
// once, so that a closure costs what it reaches.
class KeyClosure {
 public:
  KeyClosure(const Input& input, const Tables& tables,
             std::span<const KeySet> keys)
      : reached(input.names().size()),
        inY(input.names().size()),
        byAttribute(input.names().size()) {
    assert(keys.size() == tables.components.size());
    for (std::size_t t = 0; t < keys.size(); ++t) {
      for (const std::vector<int>& key : keys[t].keys) {
        const int d = missing.push(static_cast<int>(key.size()));
        keyTable.push_back(tables.components[t]);
        if (key.empty()) emptyKeys.push_back(d);
        for (int a : key) byAttribute[a].push_back(d);
      }
    }
  }

  // Whether the closure of x under the key dependencies holds every
  // attribute of y; it stops once it does, also when it reaches an
  // attribute whose remembered closure holds the rest of y. The closure of
  // a single attribute that holds y is remembered, within kMostRemembered
  // ids in all.
  bool derives(std::span<const int> x, std::span<const int> y,
               const Input& input) {
    reached.clear();
    reachedList.clear();
    missing.startRound();
    queue.clear();
    inY.clear();
    yLeft = 0;
    yList.assign(y.begin(), y.end());
    for (int a : y) yLeft += inY.add(a);
    for (int a : x) reach(a);
    for (int d : emptyKeys) fire(d, input);
    while (yLeft > 0 && !queue.empty()) {
      const int a = queue.back();
      queue.pop_back();
      for (int d : byAttribute[a]) {
        if (missing.countDown(d)) fire(d, input);
      }
    }
    const bool held = yLeft == 0;
    if (held && x.size() == 1) remember(x[0]);
    return held;
  }

  // The attributes in an order in which the closures from single
  // attributes help one another: downstream in the graph of the keys of one
  // attribute first, from a depth-first search's finishing order.
  std::vector<int> downstreamFirst(const Input& input) const {
    const int n = static_cast<int>(byAttribute.size());
    std::vector<int> order;
    order.reserve(n);
    std::vector<char> state(n, 0);  // 0 unseen, 1 open, 2 finished
    // Each open attribute with the key it is at and the place in that
    // key's table, so that every table is gone through once.
    struct Open {
      int attribute;
      std::size_t key;
      std::size_t place;
    };
    std::vector<Open> stack;
    for (int root = 0; root < n; ++root) {
      if (state[root] != 0) continue;
      state[root] = 1;
      stack.push_back({root, 0, 0});
      while (!stack.empty()) {
        Open& open = stack.back();
        const std::vector<int>& keys = byAttribute[open.attribute];
        // The next unseen attribute that a key of this one alone reaches.
        int unseen = -1;
        while (open.key < keys.size() && unseen == -1) {
          const int d = keys[open.key];
          std::span<const int> table = input.component(keyTable[d]);
          if (missing.full(d) != 1 || open.place >= table.size()) {
            ++open.key;
            open.place = 0;
            continue;
          }
          const int b = table[open.place++];
          if (state[b] == 0) unseen = b;
        }
        if (unseen != -1) {
          state[unseen] = 1;
          stack.push_back({unseen, 0, 0});  // open is not used after this
          continue;
        }
        state[open.attribute] = 2;
        order.push_back(open.attribute);
        stack.pop_back();
      }
    }
    return order;  // finished first: downstream first
  }

 private:
  static constexpr std::size_t kMostRemembered = std::size_t{1} << 20;

  void reach(int a) {
    if (!reached.add(a)) return;
    queue.push_back(a);
    reachedList.push_back(a);
    if (yLeft > 0 && inY.has(a)) --yLeft;  // 0 may come from a memo
    if (yLeft > 0 && !rememberedAt.empty() && rememberedAt[a] != -1) {
      const int begin = rememberedAt[a];
      const auto first = remembered.begin() + begin + 1;
      const auto last = first + remembered[begin];
      if (std::all_of(yList.begin(), yList.end(), [&](int b) {
            return reached.has(b) || std::binary_search(first, last, b);
          })) {
        yLeft = 0;  // the closure holds y
      }
    }
  }

  // Remembers what the closure from a reached, with y, which it holds.
  void remember(int a) {
    if (rememberedAt.empty()) rememberedAt.assign(byAttribute.size(), -1);
    const std::size_t size = reachedList.size() + yList.size();
    if (rememberedAt[a] != -1 &&
        static_cast<std::size_t>(remembered[rememberedAt[a]]) >= size) {
      return;
    }
    if (remembered.size() + size + 1 > kMostRemembered) return;
    const std::size_t begin = remembered.size();
    remembered.push_back(0);
    remembered.insert(remembered.end(), reachedList.begin(), reachedList.end());
    remembered.insert(remembered.end(), yList.begin(), yList.end());
    std::sort(remembered.begin() + static_cast<std::ptrdiff_t>(begin) + 1,
              remembered.end());
    remembered.erase(
        std::unique(remembered.begin() + static_cast<std::ptrdiff_t>(begin) + 1,
                    remembered.end()),
        remembered.end());
    remembered[begin] = static_cast<int>(remembered.size() - begin - 1);
    rememberedAt[a] = static_cast<int>(begin);
  }
  void fire(int d, const Input& input) {
    for (int a : input.component(keyTable[d])) reach(a);
  }

  Marks reached;
  std::vector<int> reachedList;
  Marks inY;
  std::vector<int> yList;
  int yLeft = 0;
  // By attribute, where the closure remembered from it starts in
  // remembered (its size, then its attributes sorted), or -1.
  std::vector<int> rememberedAt;
  std::vector<int> remembered;
  std::vector<std::vector<int>> byAttribute;  // to the keys holding it
  LazyCounts missing;                         // by key dependency
  std::vector<int> keyTable;                  // its table's component
  std::vector<int> emptyKeys;
  std::vector<int> queue;
};

// The first table that holds every attribute of x and y, or -1: only the
// tables holding the attribute of them that the fewest tables hold are
// looked at.
int firstTableHolding(const Input& input, const Tables& tables,
                      const std::vector<std::vector<int>>& holding,
                      std::span<const int> x, std::span<const int> y,
                      Marks& inTable) {
  const std::vector<int>* fewest = nullptr;
  for (std::span<const int> side : {x, y}) {
    for (int a : side) {
      if (fewest == nullptr || holding[a].size() < fewest->size()) {
        fewest = &holding[a];
      }
    }
  }
  if (fewest == nullptr) return tables.components.empty() ? -1 : 0;
  for (int t : *fewest) {
    inTable.clear();
    for (int a : input.component(tables.components[t])) inTable.set(a);
    const auto held = [&](int a) { return inTable.has(a); };
    if (std::all_of(x.begin(), x.end(), held) &&
        std::all_of(y.begin(), y.end(), held)) {
      return t;
    }
  }
  return -1;
}

}  // namespace

std::vector<DependencyCheck> checksOf(const Input& input, const Tables& tables,
                                      std::span<const KeySet> keys) {
  KeyClosure closure(input, tables, keys);
  Marks inLeft(input.names().size());
  Marks inTable(input.names().size());
  // By attribute, the tables that hold it, ascending.
  std::vector<std::vector<int>> holding(input.names().size());
  for (std::size_t t = 0; t < tables.components.size(); ++t) {
    for (int a : input.component(tables.components[t])) {
      holding[a].push_back(static_cast<int>(t));
    }
  }
  // The dependencies from one attribute first, downstream first, so that
  // each closure can end on those before it: on a chain of tables with
  // every a_i -> a_n, each closure would walk the rest of the chain.
  std::vector<int> rankOf(input.names().size(), 0);
  {
    const std::vector<int> order = closure.downstreamFirst(input);
    for (std::size_t r = 0; r < order.size(); ++r) {
      rankOf[order[r]] = static_cast<int>(r);
    }
  }
  std::vector<int> byOrder(input.dependencyCount());
  for (int i = 0; i < input.dependencyCount(); ++i) byOrder[i] = i;
  std::stable_sort(byOrder.begin(), byOrder.end(), [&](int p, int q) {
    const bool one = input.left(p).size() == 1;
    const bool other = input.left(q).size() == 1;
    if (one != other) return one;
    return one && rankOf[input.left(p)[0]] < rankOf[input.left(q)[0]];
  });
  std::vector<DependencyCheck> checks(input.dependencyCount());
  for (int i : byOrder) {
    DependencyCheck& check = checks[i];
    const std::span<const int> x = input.left(i);
    const std::span<const int> y = input.right(i);
    check.enforced = closure.derives(x, y, input);
    if (check.enforced) continue;
    inLeft.clear();
    bool leftStored = true;
    for (int a : x) {
      inLeft.set(a);
      if (!tables.stored[a]) {
        check.unstored.push_back(a);
        leftStored = false;
      }
    }
    for (int a : y) {
      if (inLeft.has(a)) continue;
      if (tables.stored[a]) {
        check.counted.push_back(a);
      } else {
        check.unstored.push_back(a);
      }
    }
    check.checkable = leftStored && !check.counted.empty();
    if (check.checkable) {
      check.table =
          firstTableHolding(input, tables, holding, x, check.counted, inTable);
    }
  }
  return checks;
}
