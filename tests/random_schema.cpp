/*
 * Writes small random input files and reads such files back. ReadInput parses one text twice,
 * piece by piece into d and f and as a whole through readInput. Its components and fds turn the
 * first reading into plain names.
 */
#include "tests/random_schema.h"

#include <algorithm>

#include "io/line.h"
#include "io/reader.h"
#include "tests/random_inputs.h"

std::string randomInput(std::mt19937& rng, const RandomInputShape& shape) {
  auto below = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  Names pool = shape.pool;
  std::shuffle(pool.begin(), pool.end(), rng);
  const int size = static_cast<int>(pool.size());
  const int inComponents = 1 + below(size);
  auto names = [&](int from, int count) {
    Names out;
    for (int i = 0; i < count; ++i) out.push_back(pool[below(from)]);
    return out;
  };
  // Drawn once, so a file keeps one line end throughout. Without oddBytes the && skips the draw.
  const char* eol = shape.oddBytes && below(3) == 0 ? "\r\n" : "\n";
  auto line = [&](const Names& n) {
    std::string text = listText(n);
    if (shape.oddBytes && below(8) == 0) text += ',';
    return text + eol;
  };
  std::string text;
  const int components = shape.components >= 0 ? shape.components : below(5);
  for (int j = 0; j < components; ++j) {
    text += line(names(inComponents, 1 + below(inComponents)));
  }
  text += eol;
  const int dependencies = below(8);
  for (int i = 0; i < dependencies; ++i) {
    if (shape.oddBytes && below(8) == 0) text += eol;
    text += listText(names(size, below(4))) + "->" +
            listText(names(size, 1 + below(3))) + eol;
  }
  if (shape.oddBytes) {
    if (below(4) == 0 && !text.empty()) text.pop_back();  // no last LF
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1AA"
    // would be a single escape.
    if (below(6) == 0)
      text +=
          "\x1A"
          "A->B\n";
  }
  return text;
}

// in and echo are declared before d, so they exist when d reads from in; the loop goes on where d
// stopped.
ReadInput::ReadInput(const std::string& text) : in(text), d(in, echo) {
  // The model's own reading, line by line, beside the tools' reader.
  std::string line;
  while (readLine(in, line)) {
    if (!line.empty()) f.push(Dependency(line));
  }
  // in is used up by now, so the second reading needs its own stream.
  std::istringstream again(text);
  whole = readInput(again);
}

Names namesOf(const Set<std::string>& s) {
  Names out;
  for (int i = 0; i < s.getSize(); ++i) out.push_back(s[i]);
  return out;
}

std::vector<Names> ReadInput::components() const {
  std::vector<Names> out;
  for (int j = 0; j < d.getSize(); ++j) out.push_back(namesOf(d[j]));
  return out;
}

std::vector<Fd> ReadInput::fds() const {
  std::vector<Fd> out;
  for (int i = 0; i < f.getSize(); ++i) {
    out.push_back({namesOf(f[i].getFirst()), namesOf(f[i].getSecond())});
  }
  return out;
}
