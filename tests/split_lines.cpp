/*
 * Cuts a byte string into lines in one pass over its bytes.
 */
#include "tests/split_lines.h"

std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has started
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c == '\n') {
      // Only one CR goes: "a\r\r\n" gives "a\r".
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}
