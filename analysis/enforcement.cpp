#include "analysis/enforcement.h"

#include <algorithm>
#include <cassert>
#include <map>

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
// the attributes of its key not reached yet.
class KeyClosure {
 public:
  KeyClosure(const Input& input, const Tables& tables,
             std::span<const KeySet> keys)
      : reached(input.names().size()), byAttribute(input.names().size()) {
    assert(keys.size() == tables.components.size());
    for (std::size_t t = 0; t < keys.size(); ++t) {
      for (const std::vector<int>& key : keys[t].keys) {
        const int d = static_cast<int>(keySize.size());
        keySize.push_back(static_cast<int>(key.size()));
        keyTable.push_back(tables.components[t]);
        for (int a : key) byAttribute[a].push_back(d);
      }
    }
    missing.resize(keySize.size());
  }

  // Closes x under the key dependencies; afterwards has tells what it holds.
  void close(std::span<const int> x, const Input& input) {
    reached.clear();
    std::copy(keySize.begin(), keySize.end(), missing.begin());
    queue.clear();
    for (std::size_t d = 0; d < keySize.size(); ++d) {
      if (keySize[d] == 0) fire(static_cast<int>(d), input);
    }
    for (int a : x) reach(a);
    while (!queue.empty()) {
      const int a = queue.back();
      queue.pop_back();
      for (int d : byAttribute[a]) {
        if (--missing[d] == 0) fire(d, input);
      }
    }
  }

  bool has(int a) const { return reached.has(a); }

 private:
  void reach(int a) {
    if (reached.add(a)) queue.push_back(a);
  }
  void fire(int d, const Input& input) {
    for (int a : input.component(keyTable[d])) reach(a);
  }

  Marks reached;
  std::vector<std::vector<int>> byAttribute;  // to the keys holding it
  std::vector<int> keySize;                   // by key dependency
  std::vector<int> keyTable;                  // its table's component
  std::vector<int> missing;
  std::vector<int> queue;
};

// The first table that holds every attribute of x and y, or -1.
int firstTableHolding(const Input& input, const Tables& tables,
                      std::span<const int> x, std::span<const int> y,
                      Marks& inTable) {
  for (std::size_t t = 0; t < tables.components.size(); ++t) {
    inTable.clear();
    for (int a : input.component(tables.components[t])) inTable.set(a);
    const auto held = [&](int a) { return inTable.has(a); };
    if (std::all_of(x.begin(), x.end(), held) &&
        std::all_of(y.begin(), y.end(), held)) {
      return static_cast<int>(t);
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
  std::vector<DependencyCheck> checks(input.dependencyCount());
  for (int i = 0; i < input.dependencyCount(); ++i) {
    DependencyCheck& check = checks[i];
    const std::span<const int> x = input.left(i);
    const std::span<const int> y = input.right(i);
    closure.close(x, input);
    check.enforced =
        std::all_of(y.begin(), y.end(), [&](int a) { return closure.has(a); });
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
      check.table = firstTableHolding(input, tables, x, check.counted, inTable);
    }
  }
  return checks;
}
