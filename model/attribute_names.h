#ifndef FDPRESERVE_MODEL_ATTRIBUTE_NAMES_H_
#define FDPRESERVE_MODEL_ATTRIBUTE_NAMES_H_

#include <string>
#include <string_view>

// Every attribute name that the dependencies alive have read, numbered
// densely from 0 in the order first read and kept once, so that a
// dependency holds its names as small numbers. The table lives as long as
// some dependency does: every dependency holds it, and when the last one is
// gone the table is emptied, so that the next run numbers its names from 0
// again and a process that runs many inputs keeps only the names of the
// current one.
class AttributeNames {
 public:
  // Taken by every dependency when it is made, given back when it goes.
  static void hold();
  static void release();

  // The number of name, numbering it if it is new.
  static int intern(std::string_view name);

  // The name numbered id, which must lie in 0 to count() - 1.
  static const std::string& name(int id);

  // How many names are numbered.
  static int count();
};

#endif  // FDPRESERVE_MODEL_ATTRIBUTE_NAMES_H_
