#ifndef FDPRESERVE_IO_LINE_H_
#define FDPRESERVE_IO_LINE_H_

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

// The byte that ends an input: neither it nor anything after it is read.
inline constexpr char kEndOfInput = '\x1A';  // Ctrl-Z

// Reads the next line of the input into line and returns true, or returns
// false when the input is exhausted. LF ends a line and a CR right before it
// belongs to the line end; the byte kEndOfInput ends the input; a last line
// without LF is still a line. consumed, when given, is set to the number of
// bytes the line took from the input, its line end included.
bool readLine(std::istream& input, std::string& line,
              std::size_t* consumed = nullptr);

// Writes line followed by CR LF and flushes, so that the operating system has
// the report complete up to this line.
void writeLine(std::ostream& report, std::string_view line);

#endif  // FDPRESERVE_IO_LINE_H_
