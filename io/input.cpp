/*
 * Reads dependency lines and can record the input line of each one kept.
 */
#include "io/input.h"

#include <string>

#include "io/line.h"

void readDependencies(std::istream& input, std::ostream& echo,
                      Set<Dependency>& f, int firstLine,
                      std::vector<int>* lines) {
  std::string line;
  for (int number = firstLine; readLine(input, line); ++number) {
    if (line.empty()) continue;
    writeLine(echo, line);
    const int before = f.getSize();
    f.push(Dependency(line));
    // The size grows only when push added the dependency, so a repeat gives no number.
    if (lines != nullptr && f.getSize() > before) lines->push_back(number);
  }
}

QuietInput::QuietInput(std::istream& input) : decomposition(input, nowhere) {
  readDependencies(input, nowhere, dependencies, decomposition.getSize() + 2,
                   &lines);
}
