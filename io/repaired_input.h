#ifndef FDPRESERVE_IO_REPAIRED_INPUT_H_
#define FDPRESERVE_IO_REPAIRED_INPUT_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/input.h"

// The text of an attribute list that reads back as exactly these names:
// names that differ, none holding a comma or LF, and at least one. A last
// name that is empty or ends with CR is followed by a comma, since a comma
// at the very end adds nothing and a CR right before LF is dropped.
std::string attributeListText(const std::vector<std::string>& names);

// Writes to out an input file that reads as the one in original (the bytes
// of an input file, read as input) with the components added after the
// original ones: the original component lines byte for byte and in order,
// then every added component on a line of its own, then an empty line, then
// the bytes of the original dependency lines as they stand, and any bytes
// after a 0x1A. Lines that are written end as the input's first line ends
// (CR LF or LF).
void writeRepairedInput(std::string_view original, const Input& input,
                        const std::vector<std::vector<std::string>>& added,
                        std::ostream& out);

// Writes to out an input file with components in place of the original
// ones: every component on a line of its own, then an empty line, then the
// bytes of the original dependency lines as they stand, and any bytes after
// a 0x1A. Lines that are written end as the input's first line ends.
void writeProposedInput(std::string_view original, const Input& input,
                        const std::vector<std::vector<std::string>>& components,
                        std::ostream& out);

#endif  // FDPRESERVE_IO_REPAIRED_INPUT_H_
