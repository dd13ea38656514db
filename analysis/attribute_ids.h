#ifndef FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_
#define FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_

#include <string>
#include <vector>

#include "model/set.h"

// The numbers of attribute names that the analysis works on: those of
// AttributeNames, which dependencies hold already, so that they need no
// numbering of their own. Dense from 0 over the names of the dependencies
// alive, in the order first read, then those numbered here; names numbered
// later than an index or a test was built occur in nothing it holds.
class AttributeIds {
 public:
  // Holds the run's table of names, as a dependency does, so that the
  // numbers stay valid while this object lives.
  AttributeIds();
  ~AttributeIds();
  AttributeIds(const AttributeIds&) = delete;
  AttributeIds& operator=(const AttributeIds&) = delete;

  // The id of name, numbering it if it is new.
  int intern(const std::string& name);

  // The ids of every name of s, in s's order. The table keeps copies of
  // the names, so that a temporary name or set is as good as any.
  std::vector<int> intern(const Set<std::string>& s);

  // The number of names numbered so far.
  int size() const;

  // The name with the given id, which must lie in 0 to size() - 1.
  const std::string& name(int id) const;
};

#endif  // FDPRESERVE_ANALYSIS_ATTRIBUTE_IDS_H_
