/*
 * Finds, on demand, what a single attribute derives. The constructor draws an edge from the left
 * attribute to the right ones of each kept dependency with one attribute on the left, and numbers
 * the cycles as groups, whose members derive one another. of() maps an attribute to its group's
 * bit set, which the engine fills at the first request.
 */
#include "analysis/single_closures.h"

#include <cassert>

#include "analysis/adjacency.h"
#include "analysis/cycle_groups.h"

namespace {

// By attribute, its group: the attributes joined by dependencies with that
// one attribute on the left, both ways, as edges from it to their right.
std::vector<int> groupsOf(const DependencyIndex& f, int n, int& count) {
  const Adjacency next(n, [&](auto&& emit) {
    for (int i = 0; i < f.size(); ++i) {
      if (!f.kept(i) || f.leftCount(i) != 1) continue;
      const int x = f.left(i)[0];
      for (int b : f.right(i)) {
        if (b != x) emit(x, b);
      }
    }
  });
  return cycleGroups(n, next, count);
}

}  // namespace

// Initializers run in the order of declaration: groups is 0 before groupsOf writes the count into
// it.
SingleClosures::SingleClosures(const DependencyIndex& f,
                               std::span<const int> nothingCloses, int n)
    : words((static_cast<std::size_t>(n) + 63) / 64),
      groupOf(groupsOf(f, n, groups)),
      nothing(words, 0) {
  for (int a : nothingCloses) nothing[a / 64] |= std::uint64_t{1} << (a % 64);
}

const std::uint64_t* SingleClosures::of(int a, ClosureEngine& engine) {
  assert(a >= 0 && static_cast<std::size_t>(a) < groupOf.size());
  // Allocated once at full size, so pointers returned earlier stay valid.
  if (made.empty()) {
    closures.assign(words * static_cast<std::size_t>(groups), 0);
    made.assign(static_cast<std::size_t>(groups), 0);
  }
  const int g = groupOf[a];
  std::uint64_t* closure =
      closures.data() + static_cast<std::size_t>(g) * words;
  if (!made[g]) {
    made[g] = 1;
    closure[a / 64] |= std::uint64_t{1} << (a % 64);
    engine.close({&a, 1}, [&](int b) {
      closure[b / 64] |= std::uint64_t{1} << (b % 64);
      return true;
    });
  }
  return closure;
}
