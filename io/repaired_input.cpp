#include "io/repaired_input.h"

#include <cassert>
#include <sstream>

#include "io/line.h"

namespace {

const char kEndOfInput = '\x1A';  // Ctrl-Z

}  // namespace

std::string attributeListText(const std::vector<std::string>& names) {
  assert(!names.empty());
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    assert(names[i].find_first_of(",\n") == std::string::npos);
    if (i > 0) text += ',';
    text += names[i];
  }
  const std::string& last = names.back();
  if (last.empty() || last.back() == '\r') text += ',';
  return text;
}

void writeRepairedInput(std::string_view original,
                        const std::vector<std::vector<std::string>>& added,
                        std::ostream& out) {
  // What the reader reads ends at the first 0x1A; the rest is kept as it
  // stands, after everything written, where it is not read either.
  const std::string_view read = original.substr(0, original.find(kEndOfInput));
  const std::string_view ignored = original.substr(read.size());

  // The lines of the component block, as the line reader finds them, each
  // with its own line end.
  std::istringstream input{std::string(read)};
  std::string line;
  std::vector<std::string_view> componentLines;
  std::size_t start = 0;
  std::size_t dependenciesStart = read.size();
  while (readLine(input, line)) {
    const std::size_t end =
        input.eof() ? read.size() : static_cast<std::size_t>(input.tellg());
    if (line.empty()) {
      dependenciesStart = end;
      break;
    }
    componentLines.push_back(read.substr(start, end - start));
    start = end;
  }

  const std::size_t firstEnd = read.find('\n');
  const char* eol = firstEnd != std::string_view::npos && firstEnd > 0 &&
                            read[firstEnd - 1] == '\r'
                        ? "\r\n"
                        : "\n";
  for (std::string_view raw : componentLines) {
    out << raw;
    // A last line without its LF gets one; CR LF keeps a CR that ends it.
    if (raw.back() != '\n') out << (raw.back() == '\r' ? "\r\n" : eol);
  }
  for (const std::vector<std::string>& names : added) {
    out << attributeListText(names) << eol;
  }
  out << eol << read.substr(dependenciesStart) << ignored;
}
