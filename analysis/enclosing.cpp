#include "analysis/enclosing.h"

#include <vector>

Set<std::string> enclosing(const Set<Dependency>& f, Set<std::string> x) {
  // A0 is x; each pass appends the next approximation.
  std::vector<Set<std::string>> approximations{x};
  // Dependencies not applied yet; each one is applied at most once.
  Set<Dependency> workingList = f;
  int k = 0;
  do {
    approximations.push_back(approximations[k]);
    const Set<std::string>& start = approximations[k];
    int i = 0;
    while (i < workingList.getSize()) {
      // Applicability is judged against the approximation the pass began
      // with, so attributes gained now only count in the next pass.
      const Dependency& d = workingList[i];
      if (d.getFirst() <= start) {
        approximations[k + 1] = approximations[k + 1] + d.getSecond();
        workingList.pop(d);  // the next one moves up to position i
      } else {
        ++i;
      }
    }
    ++k;
  } while (!(approximations[k] == approximations[k - 1]));
  return approximations[k];
}
