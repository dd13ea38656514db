#ifndef FDPRESERVE_IO_LINE_H_
#define FDPRESERVE_IO_LINE_H_

#include <istream>
#include <ostream>
#include <string>

// Reads the next line of the input into line and returns true, or returns
// false when the input is exhausted. LF ends a line and a CR right before it
// belongs to the line end; the byte 0x1A ends the input, so neither it nor
// anything after it is ever read; a last line without LF is still a line.
bool readLine(std::istream& input, std::string& line);

// Writes line followed by CR LF and flushes, so that the operating system has
// the report complete up to this line.
void writeLine(std::ostream& report, const std::string& line);

#endif  // FDPRESERVE_IO_LINE_H_
