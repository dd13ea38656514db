#include "io/line.h"

bool readLine(std::istream& input, std::string& line, std::size_t* consumed) {
  if (!std::getline(input, line)) return false;
  const std::string::size_type stop = line.find(kEndOfInput);
  if (stop != std::string::npos) {
    // The line ends at the 0x1A, and so does the input; a CR in front of it
    // is an ordinary byte of the line.
    input.setstate(std::ios::eofbit);
    if (consumed != nullptr) *consumed = stop;
    if (stop == 0) return false;
    line.resize(stop);
    return true;
  }
  const bool endedByLf = !input.eof();
  if (consumed != nullptr) *consumed = line.size() + (endedByLf ? 1 : 0);
  if (endedByLf && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void writeLine(std::ostream& report, std::string_view line) {
  report << line << "\r\n" << std::flush;
}
