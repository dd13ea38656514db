#include "analysis/enclosing.h"

#include <vector>

#include "analysis/attribute_ids.h"
#include "analysis/closure_engine.h"
#include "analysis/dependency_index.h"

Set<std::string> enclosing(const Set<Dependency>& f, Set<std::string> x) {
  AttributeIds ids;
  DependencyIndex index(f, ids);
  std::vector<int> start = ids.intern(x);
  ClosureEngine engine(index, ids.size());
  Set<std::string> result = x;
  engine.close(start, [&](int a) {
    result.push(ids.name(a));
    return true;
  });
  return result;
}
