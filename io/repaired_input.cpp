#include "io/repaired_input.h"

#include <cassert>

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

namespace {

// The line end of the first line read that has one: the first LF, with the
// CR before it if there is one.
const char* lineEndOf(std::string_view original, const Input& input) {
  assert(input.bytesRead() <= original.size());
  const std::string_view read = original.substr(0, input.bytesRead());
  const std::size_t firstEnd = read.find('\n');
  return firstEnd != std::string_view::npos && firstEnd > 0 &&
                 read[firstEnd - 1] == '\r'
             ? "\r\n"
             : "\n";
}

// The components, one a line, the empty line and the dependency block.
void writeRest(std::string_view original, const Input& input,
               const std::vector<std::vector<std::string>>& components,
               const char* eol, std::ostream& out) {
  for (const std::vector<std::string>& names : components) {
    out << attributeListText(names) << eol;
  }
  out << eol << original.substr(input.dependenciesBegin());
}

}  // namespace

void writeRepairedInput(std::string_view original, const Input& input,
                        const std::vector<std::vector<std::string>>& added,
                        std::ostream& out) {
  const char* eol = lineEndOf(original, input);
  for (int j = 0; j < input.componentCount(); ++j) {
    const SourceLine& line = input.componentLine(j);
    const std::string_view raw =
        original.substr(line.begin, line.next - line.begin);
    out << raw;
    // A last line without its LF gets one; CR LF keeps a CR that ends it.
    if (raw.back() != '\n') out << (raw.back() == '\r' ? "\r\n" : eol);
  }
  writeRest(original, input, added, eol, out);
}

void writeProposedInput(std::string_view original, const Input& input,
                        const std::vector<std::vector<std::string>>& components,
                        std::ostream& out) {
  writeRest(original, input, components, lineEndOf(original, input), out);
}
