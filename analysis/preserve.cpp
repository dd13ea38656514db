#include "analysis/preserve.h"

#include <iostream>

#include "analysis/preservation_test.h"

bool preserve(const Decomposition& d, const Set<Dependency>& f) {
  if (f.getSize() > 0) {
    PreservationTest test(d, f);
    for (int i = 0; i < f.getSize(); ++i) {
      if (!test.holds(i)) return false;
    }
  }
  std::cout << "ejj" << std::flush;
  return true;
}
