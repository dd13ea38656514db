#ifndef FDPRESERVE_ANALYSIS_CYCLE_GROUPS_H_
#define FDPRESERVE_ANALYSIS_CYCLE_GROUPS_H_

#include <vector>

#include "analysis/adjacency.h"

// The strongly connected parts of a graph over the keys 0 to n - 1 whose
// edges next lists: two keys are in one part when each reaches the other.
// Gives each key's part, numbered from 0 in the order completed, and sets
// count to their number. Tarjan's algorithm with its own stack, in
// O(n + edges) time and memory.
std::vector<int> cycleGroups(int n, const Adjacency& next, int& count);

#endif  // FDPRESERVE_ANALYSIS_CYCLE_GROUPS_H_
