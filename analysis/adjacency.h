#ifndef FDPRESERVE_ANALYSIS_ADJACENCY_H_
#define FDPRESERVE_ANALYSIS_ADJACENCY_H_

#include <cassert>
#include <span>
#include <vector>

// For every key 0 to keys - 1, a list of ints, all stored back to back.
class Adjacency {
 public:
  Adjacency() = default;

  // Builds the lists from forEachPair(emit), which must call emit(key,
  // value) for every pair, the same pairs each time it is called; each list
  // keeps its values in the order emitted.
  template <typename ForEachPair>
  Adjacency(int keys, ForEachPair&& forEachPair) : start(keys + 1, 0) {
    forEachPair([&](int key, int) { ++start[key + 1]; });
    for (int k = 0; k < keys; ++k) start[k + 1] += start[k];
    values.resize(start.back());
    std::vector<int> next(start.begin(), start.end() - 1);
    forEachPair([&](int key, int value) { values[next[key]++] = value; });
  }

  // The list of key; a key beyond those built has an empty one.
  std::span<const int> operator[](int key) const {
    assert(key >= 0);
    if (key + 1 >= static_cast<int>(start.size())) return {};
    return {values.data() + start[key], values.data() + start[key + 1]};
  }

 private:
  std::vector<int> start;  // the list of k is values[start[k] .. start[k+1])
  std::vector<int> values;
};

#endif  // FDPRESERVE_ANALYSIS_ADJACENCY_H_
