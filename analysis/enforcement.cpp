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
  // attribute of y; it stops once it does.
  bool derives(std::span<const int> x, std::span<const int> y,
               const Input& input) {
    reached.clear();
    missing.startRound();
    queue.clear();
    inY.clear();
    yLeft = 0;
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
    return yLeft == 0;
  }

 private:
  void reach(int a) {
    if (!reached.add(a)) return;
    queue.push_back(a);
    if (inY.has(a)) --yLeft;
  }
  void fire(int d, const Input& input) {
    for (int a : input.component(keyTable[d])) reach(a);
  }

  Marks reached;
  Marks inY;
  int yLeft = 0;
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
  std::vector<DependencyCheck> checks(input.dependencyCount());
  for (int i = 0; i < input.dependencyCount(); ++i) {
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
