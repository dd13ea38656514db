#include "io/reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "io/line.h"
#include "model/attribute_list.h"
#include "model/flat_table.h"
#include "model/hash.h"

namespace {

// Sides of at most this many names are kept distinct, and compared, by a
// scan; longer ones by stamps over the attributes.
constexpr std::size_t kScanned = 16;

// Reads lines into an Input: numbers the names, drops repeated names from
// a side, and keeps each distinct dependency once.
class Reader {
 public:
  Reader(std::istream& in, const EchoSink& echo, HashKey key)
      : in(in), echo(echo), input(key) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  Input read();

 private:
  bool next(std::string& line, SourceLine& where);
  // Appends the distinct numbers of the names of an attribute list to out.
  void numbers(std::string_view text, std::vector<int>& out);
  // Whether dependency i of the input has these sides, as sets.
  bool same(int i, std::span<const int> left, std::span<const int> right);
  bool sameSet(std::span<const int> a, std::span<const int> b);
  // Marks the start of a new pass over a scratch marking of attributes.
  void newStamp();
  void addDependency(std::span<const int> left, std::span<const int> right,
                     const SourceLine& where);
  // The hash of a dependency's sides as sets: each side's numbers hashed
  // in ascending order, after their count.
  std::uint64_t hashOf(std::span<const int> left, std::span<const int> right);

  std::istream& in;
  const EchoSink& echo;
  Input input;

  // Where the next line begins, and its number.
  std::size_t offset = 0;
  std::size_t number = 1;

  // The sides of the line being read.
  std::vector<int> left;
  std::vector<int> right;

  // Attributes marked with the current stamp: those of the side being read,
  // or of the side being compared.
  std::vector<std::uint32_t> stamps;
  std::uint32_t stamp = 0;

  // The distinct dependencies, by the hash of their sides as sets.
  FlatTable<int> distinct;
  std::vector<int> sorted;
};

bool Reader::next(std::string& line, SourceLine& where) {
  std::size_t consumed = 0;
  if (!readLine(in, line, &consumed)) return false;
  where = SourceLine{number, offset, offset + line.size(), offset + consumed};
  offset += consumed;
  ++number;
  return true;
}

void Reader::newStamp() {
  if (stamps.size() < static_cast<std::size_t>(input.names().size())) {
    stamps.resize(2 * static_cast<std::size_t>(input.names().size()), 0);
  }
  if (++stamp == 0) {
    std::fill(stamps.begin(), stamps.end(), 0);
    stamp = 1;
  }
}

void Reader::numbers(std::string_view text, std::vector<int>& out) {
  out.clear();
  bool stamped = false;
  forEachName(text, [&](std::string_view name) {
    const int id = input.names().intern(name);
    if (!stamped && out.size() < kScanned) {
      if (std::find(out.begin(), out.end(), id) == out.end()) {
        out.push_back(id);
      }
      return;
    }
    if (!stamped) {
      stamped = true;
      newStamp();
      for (int a : out) stamps[a] = stamp;
    }
    if (static_cast<std::size_t>(id) >= stamps.size()) {
      stamps.resize(2 * static_cast<std::size_t>(id) + 2, 0);
    }
    if (stamps[id] != stamp) {
      stamps[id] = stamp;
      out.push_back(id);
    }
  });
}

bool Reader::sameSet(std::span<const int> a, std::span<const int> b) {
  if (a.size() != b.size()) return false;
  if (a.size() <= kScanned) {
    for (int x : a) {
      if (std::find(b.begin(), b.end(), x) == b.end()) return false;
    }
    return true;
  }
  newStamp();
  for (int x : a) stamps[x] = stamp;
  for (int x : b) {
    if (stamps[x] != stamp) return false;
  }
  return true;
}

bool Reader::same(int i, std::span<const int> l, std::span<const int> r) {
  return sameSet(input.left(i), l) && sameSet(input.right(i), r);
}

std::uint64_t Reader::hashOf(std::span<const int> l, std::span<const int> r) {
  KeyedHash h(input.names().key());
  for (std::span<const int> side : {l, r}) {
    sorted.assign(side.begin(), side.end());
    std::sort(sorted.begin(), sorted.end());
    h.word(std::uint64_t{1} << 32 | sorted.size());
    for (int a : sorted) h.word(static_cast<std::uint32_t>(a));
  }
  return h.finish();
}

void Reader::addDependency(std::span<const int> l, std::span<const int> r,
                           const SourceLine& where) {
  auto same = [&](int i) { return this->same(i, l, r); };
  if (distinct.insert(hashOf(l, r), same, input.dependencyCount()).second) {
    input.addDependency(l, r, where);
  }
}

Input Reader::read() {
  std::string line;
  SourceLine where;
  // The names of the dependencies are numbered first, in the order read,
  // and then those that only components hold: the numbering decides which
  // of several derivations, equally good, an explanation comes upon first,
  // and this is the numbering that its output has always come from. So the
  // component lines wait until the dependencies are read.
  std::vector<std::pair<std::string, SourceLine>> components;
  bool more = next(line, where);
  for (; more && !line.empty(); more = next(line, where)) {
    if (echo) echo(line);
    components.emplace_back(line, where);
  }
  // The empty line that ends the components, or the end of the input.
  const std::size_t dependencies = offset;
  if (echo) echo("");
  while (next(line, where)) {
    if (line.empty()) continue;
    if (echo) echo(line);
    const std::string_view text = line;
    const std::string_view::size_type arrow = arrowOf(text);
    if (arrow == std::string_view::npos) {
      numbers(text, left);
      right.clear();
    } else {
      numbers(text.substr(0, arrow), left);
      numbers(text.substr(arrow + 2), right);
    }
    addDependency(left, right, where);
  }
  for (const auto& [text, at] : components) {
    numbers(text, left);
    input.addComponent(left, at);
  }
  input.setBlocks(dependencies, offset);
  return std::move(input);
}

}  // namespace

Input readInput(std::istream& input, const EchoSink& echo, HashKey key) {
  // A stream takes what is thrown inside a read (running out of memory,
  // say) for a failure of its own and ends as if at the end of its input,
  // unless it is told to throw it: an input may be cut short, never taken
  // as shorter than it is.
  struct Throwing {
    std::istream& stream;
    const std::ios::iostate mask;
    ~Throwing() {
      if (stream.exceptions() == mask) return;
      try {
        stream.exceptions(mask);
      } catch (...) {
        // The stream has failed; it stays so, and what failed is on its way.
      }
    }
  } throwing{input, input.exceptions()};
  input.exceptions(throwing.mask | std::ios::badbit);
  Reader reader(input, echo, key);
  return reader.read();
}
