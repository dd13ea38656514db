#include "analysis/single_closures.h"

#include <cassert>

SingleClosures::SingleClosures(std::span<const int> nothingCloses, int n)
    : words(wordsFor(static_cast<std::size_t>(n))),
      closures(words * static_cast<std::size_t>(n), 0),
      made(static_cast<std::size_t>(n), 0),
      nothing(words, 0) {
  for (int a : nothingCloses) nothing[a / 64] |= std::uint64_t{1} << (a % 64);
}

const std::uint64_t* SingleClosures::of(int a, ClosureEngine& engine) {
  assert(a >= 0 && static_cast<std::size_t>(a) < made.size());
  std::uint64_t* closure = closures.data() + a * words;
  if (!made[a]) {
    made[a] = 1;
    closure[a / 64] |= std::uint64_t{1} << (a % 64);
    engine.close({&a, 1}, [&](int b) {
      closure[b / 64] |= std::uint64_t{1} << (b % 64);
      return true;
    });
  }
  return closure;
}
