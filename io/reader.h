#ifndef FDPRESERVE_IO_READER_H_
#define FDPRESERVE_IO_READER_H_

#include <functional>
#include <istream>
#include <string_view>

#include "model/input.h"

// Receives, as they are read, the lines that a report repeats: every
// component line as read, then one empty line where the components end,
// then every non-empty dependency line as read, repeats included.
using EchoSink = std::function<void(std::string_view line)>;

// Reads a whole input file from input: the components, one a line, up to
// the first empty line (consumed) or the end of the input, then one
// dependency a line to the end, empty lines skipped and a dependency equal
// to an earlier one (both sides equal as sets) kept only once. Lines end at
// LF, a CR before it dropped, and a byte 0x1A ends the input. Each line
// read that the report repeats goes to echo, when given, before the next
// is read. The names of the dependencies are numbered first, in the order
// read, then those that only components hold. A failure of the stream is thrown as it happens, and so is
// anything thrown inside it, such as std::bad_alloc.
// Its tables are hashed with key, which no output depends on.
Input readInput(std::istream& input, const EchoSink& echo = {},
                HashKey key = HashKey::random());

#endif  // FDPRESERVE_IO_READER_H_
