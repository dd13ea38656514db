#ifndef FDPRESERVE_MODEL_ATTRIBUTE_NAMES_H_
#define FDPRESERVE_MODEL_ATTRIBUTE_NAMES_H_

#include <string>
#include <string_view>

// Every attribute name that the process has read into a dependency,
// numbered densely from 0 in the order first read and kept once, so that a
// dependency holds its names as small numbers. Names are kept for the rest
// of the run.
class AttributeNames {
 public:
  // The number of name, numbering it if it is new.
  static int intern(std::string_view name);

  // The name numbered id, which must lie in 0 to count() - 1.
  static const std::string& name(int id);

  // How many names are numbered.
  static int count();
};

#endif  // FDPRESERVE_MODEL_ATTRIBUTE_NAMES_H_
