#include "io/line.h"

namespace {

const char kEndOfInput = '\x1A';  // Ctrl-Z

}  // namespace

bool readLine(std::istream& input, std::string& line) {
  if (!std::getline(input, line)) return false;
  std::string::size_type stop = line.find(kEndOfInput);
  if (stop != std::string::npos) {
    // The line ends at the 0x1A, and so does the input; a CR in front of it
    // is an ordinary byte of the line.
    input.setstate(std::ios::eofbit);
    if (stop == 0) return false;
    line.resize(stop);
    return true;
  }
  bool endedByLf = !input.eof();
  if (endedByLf && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void writeLine(std::ostream& report, const std::string& line) {
  report << line << "\r\n" << std::flush;
}
