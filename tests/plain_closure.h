#ifndef FDPRESERVE_TESTS_PLAIN_CLOSURE_H_
#define FDPRESERVE_TESTS_PLAIN_CLOSURE_H_

#include <algorithm>
#include <set>
#include <span>

#include "analysis/dependency_index.h"

// The closure of z under f from the definition, in attribute ids: every
// dependency whose left side z holds adds its right side, until none adds
// anything.
inline std::set<int> plainClosure(const DependencyIndex& f, std::set<int> z) {
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < f.size(); ++i) {
      std::span<const int> x = f.left(i);
      if (!std::all_of(x.begin(), x.end(),
                       [&](int a) { return z.count(a) != 0; })) {
        continue;
      }
      for (int b : f.right(i)) grew |= z.insert(b).second;
    }
  }
  return z;
}

#endif  // FDPRESERVE_TESTS_PLAIN_CLOSURE_H_
