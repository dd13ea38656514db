/*
 * Turns names into ids, runs ClosureEngine on them and turns each id it reports back into a name.
 */
#include "analysis/enclosing.h"

#include <vector>

#include "analysis/closure_engine.h"
#include "analysis/dependency_index.h"
#include "model/decomposition.h"
#include "model/input.h"

Set<std::string> enclosing(const Set<Dependency>& f, Set<std::string> x) {
  Input input = inputOf(Decomposition(), f);
  std::vector<int> start;
  for (int k = 0; k < x.getSize(); ++k) {
    // Interned before the engine is sized, so that names f lacks are counted too.
    start.push_back(input.names().intern(x[k]));
  }
  const DependencyIndex index(input);
  ClosureEngine engine(index, input.names().size());
  Set<std::string> result = x;
  engine.close(start, [&](int a) {
    result.push(input.names().name(a));
    return true;
  });
  return result;
}
