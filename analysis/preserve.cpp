#include "analysis/preserve.h"

#include "analysis/projected_closure.h"

bool preserves(const Input& input, const PreservationOptions& options) {
  // Without dependencies there is nothing to lose, and no test to set up.
  if (input.dependencyCount() == 0) return true;
  ProjectedClosure test(input, options);
  bool verdict = true;
  test.testEach([](int) { return true; },
                [&](int, bool holds) { return verdict = holds; });
  return verdict;
}

bool preserve(const Decomposition& d, const Set<Dependency>& f,
              const PreservationOptions& options) {
  return preserves(inputOf(d, f), options);
}
