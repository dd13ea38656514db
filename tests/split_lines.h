#ifndef FDPRESERVE_TESTS_SPLIT_LINES_H_
#define FDPRESERVE_TESTS_SPLIT_LINES_H_

#include <string>
#include <vector>

// The lines of an input file, split byte by byte and independently of the
// tool's reader: LF ends a line, one CR right before it is dropped, 0x1A
// ends the input, and a last line without LF is a line.
std::vector<std::string> splitLines(const std::string& bytes);

#endif  // FDPRESERVE_TESTS_SPLIT_LINES_H_
