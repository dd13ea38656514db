#ifndef FDPRESERVE_MODEL_HASH_H_
#define FDPRESERVE_MODEL_HASH_H_

#include <cstdint>
#include <span>

// Scrambles the bits of h, in 64-bit arithmetic also where std::size_t has
// 32 bits (WebAssembly).
inline std::uint64_t mixBits(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

// A hash of a set of attribute ids that does not depend on their order.
inline std::uint64_t hashOfIds(std::span<const int> ids) {
  std::uint64_t sum = 0;
  for (int a : ids) {
    sum += mixBits(static_cast<std::uint32_t>(a) + 0x632BE59BD9B4E019ull);
  }
  return sum;
}

#endif  // FDPRESERVE_MODEL_HASH_H_
