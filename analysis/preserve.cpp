#include "analysis/preserve.h"

#include "analysis/preservation_test.h"

bool preserve(const Decomposition& d, const Set<Dependency>& f,
              std::ostream& out, const PreservationOptions& options) {
  if (f.getSize() > 0) {
    PreservationTest test(d, f, options);
    for (int i = 0; i < f.getSize(); ++i) {
      if (!test.holds(i)) return false;
    }
  }
  out << "ejj" << std::flush;
  return true;
}
