#ifndef FDPRESERVE_MODEL_INPUT_H_
#define FDPRESERVE_MODEL_INPUT_H_

#include <cassert>
#include <cstddef>
#include <span>
#include <vector>

#include "model/decomposition.h"
#include "model/dependency.h"
#include "model/name_table.h"
#include "model/set.h"

// Where a line stands in the bytes of an input file: its number, counted
// from 1, the bytes of its text [begin, end), and next, where the line
// after it begins (end plus its line end, if it has one).
struct SourceLine {
  std::size_t number = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// What was read from one input file: its names, numbered in a table of the
// input's own, the components of the decomposition and the distinct
// dependencies as attribute numbers, each with the line it was read from.
// The analyses take it read-only.
class Input {
 public:
  // An input with nothing read yet, whose tables are hashed with key.
  explicit Input(HashKey key = HashKey::random()) : table(key) {}

  // A copy would be a second copy of the whole input, never needed.
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  Input(Input&&) noexcept = default;
  Input& operator=(Input&&) noexcept = default;

  // The names of the input. Numbering more names later is allowed; they
  // occur in no component and no dependency.
  const NameTable& names() const { return table; }
  NameTable& names() { return table; }

  // The components in input order, each its distinct attributes in the
  // order of the line, and component j's line.
  int componentCount() const { return static_cast<int>(componentLines.size()); }
  std::span<const int> component(int j) const {
    assert(j >= 0 && j < componentCount());
    return std::span<const int>(componentAttributes)
        .subspan(componentStart[j], componentStart[j + 1] - componentStart[j]);
  }
  const SourceLine& componentLine(int j) const { return componentLines[j]; }

  // The distinct dependencies in the order first read: the sides of
  // dependency i, each its distinct attributes in the order of the line,
  // and the line it was first read from.
  int dependencyCount() const {
    return static_cast<int>(dependencyLines.size());
  }
  std::span<const int> left(int i) const {
    assert(i >= 0 && i < dependencyCount());
    return std::span<const int>(sides).subspan(
        sideStart[2 * i], sideStart[2 * i + 1] - sideStart[2 * i]);
  }
  std::span<const int> right(int i) const {
    assert(i >= 0 && i < dependencyCount());
    return std::span<const int>(sides).subspan(
        sideStart[2 * i + 1], sideStart[2 * i + 2] - sideStart[2 * i + 1]);
  }
  const SourceLine& dependencyLine(int i) const { return dependencyLines[i]; }

  // Where the dependency block begins in the bytes (past the empty line
  // that ends the components, or where the input ended without one), and
  // how many bytes were read: a byte 0x1A and all after it are not.
  std::size_t dependenciesBegin() const { return dependencyBlock; }
  std::size_t bytesRead() const { return readEnd; }

  // Building, as a reader does: appends a component, or a dependency that
  // differs from every one before. Neither side may name an attribute twice.
  void addComponent(std::span<const int> attributes, const SourceLine& line);
  void addDependency(std::span<const int> left, std::span<const int> right,
                     const SourceLine& line);
  void setBlocks(std::size_t dependencies, std::size_t read) {
    dependencyBlock = dependencies;
    readEnd = read;
  }

 private:
  NameTable table;

  // Component j is componentAttributes[componentStart[j] ..
  // componentStart[j + 1]).
  std::vector<int> componentAttributes;
  std::vector<std::size_t> componentStart{0};
  std::vector<SourceLine> componentLines;

  // Dependency i's left side is sides[sideStart[2i] .. sideStart[2i + 1]),
  // its right side runs on to sideStart[2i + 2].
  std::vector<int> sides;
  std::vector<std::size_t> sideStart{0};
  std::vector<SourceLine> dependencyLines;

  std::size_t dependencyBlock = 0;
  std::size_t readEnd = 0;
};

// The input that holds the components of d and the dependencies of f, in
// their orders, on the lines they would stand on in an input file.
Input inputOf(const Decomposition& d, const Set<Dependency>& f,
              HashKey key = HashKey::random());

#endif  // FDPRESERVE_MODEL_INPUT_H_
