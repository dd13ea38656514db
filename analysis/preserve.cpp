#include "analysis/preserve.h"

#include <iostream>
#include <string>

#include "analysis/enclosing.h"

bool preserve(const Decomposition& d, const Set<Dependency>& f) {
  for (int n = 0; n < f.getSize(); ++n) {
    Set<std::string> z = f[n].getFirst();
    Set<std::string> p;
    do {
      p = z;
      // z grows during the pass: a later component sees what an earlier
      // one added.
      for (int j = 0; j < d.getSize(); ++j) {
        Set<std::string> t = enclosing(f, z % d[j]);
        z = z + (t % d[j]);
      }
    } while (!(z == p));
    if (!(f[n].getSecond() <= z)) return false;
  }
  std::cout << "ejj" << std::flush;
  return true;
}
