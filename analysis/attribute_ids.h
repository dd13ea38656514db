#ifndef FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_
#define FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_

#include <string>
#include <vector>

#include "model/set.h"

// The numbers of attribute names that the analysis works on: those of
// AttributeNames, which dependencies hold already, so that they need no
// numbering of their own. Dense from 0; names numbered later than an index
// or a test was built occur in nothing it holds.
class AttributeIds {
 public:
  // The id of name, numbering it if it is new.
  int intern(const std::string& name);

  // The ids of every name of s, in s's order.
  std::vector<int> intern(const Set<std::string>& s);

  // The number of names numbered so far.
  int size() const;

  // The name with the given id, which must lie in 0 to size() - 1.
  const std::string& name(int id) const;
};

#endif  // FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_
