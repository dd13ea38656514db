#ifndef FDPRESERVE_MODEL_HASH_H_
#define FDPRESERVE_MODEL_HASH_H_

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>

// The secret of the keyed hash. A run draws one with random() and hands it
// to every table it builds, so that no input can be written to make its
// entries collide; tests pass fixed keys. No output may depend on it.
struct HashKey {
  std::uint64_t k0 = 0;
  std::uint64_t k1 = 0;

  // A key from std::random_device.
  static HashKey random() {
    std::random_device device;
    auto word = [&device] {
      return static_cast<std::uint64_t>(device()) << 32 |
             static_cast<std::uint64_t>(device());
    };
    const std::uint64_t k0 = word();
    return {k0, word()};
  }
};

// SipHash with kCompression rounds per 8-byte word and kFinal rounds at the
// end (Aumasson and Bernstein), fed a message a word or a byte string at a
// time; the words of a sequence are hashed as their little-endian bytes.
// The tables use SipHash-1-3 (KeyedHash below); SipHash-2-4 is the variant
// the published test vectors describe.
template <int kCompression, int kFinal>
class SipHash {
 public:
  explicit SipHash(HashKey key)
      : v0(key.k0 ^ 0x736F6D6570736575ull),
        v1(key.k1 ^ 0x646F72616E646F6Dull),
        v2(key.k0 ^ 0x6C7967656E657261ull),
        v3(key.k1 ^ 0x7465646279746573ull) {}

  // Appends the 8 little-endian bytes of w; only while the message so far
  // is a whole number of words.
  SipHash& word(std::uint64_t w) {
    compress(w);
    length += 8;
    return *this;
  }

  // Appends the bytes of s; nothing can be appended after a string whose
  // length is not a multiple of 8.
  SipHash& bytes(std::string_view s) {
    const std::size_t whole = s.size() & ~std::size_t{7};
    for (std::size_t i = 0; i < whole; i += 8) compress(load(s.data() + i, 8));
    tail = load(s.data() + whole, s.size() - whole);
    length += s.size();
    return *this;
  }

  // The hash of everything appended.
  std::uint64_t finish() const {
    SipHash h = *this;
    const std::uint64_t last = h.tail | (h.length & 0xFF) << 56;
    h.compress(last);
    h.v2 ^= 0xFF;
    for (int i = 0; i < kFinal; ++i) h.round();
    return h.v0 ^ h.v1 ^ h.v2 ^ h.v3;
  }

 private:
  static std::uint64_t rotate(std::uint64_t x, int b) {
    return x << b | x >> (64 - b);
  }
  static std::uint64_t load(const char* p, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < n; ++i) {
      w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]))
           << (8 * i);
    }
    return w;
  }
  void round() {
    v0 += v1;
    v1 = rotate(v1, 13);
    v1 ^= v0;
    v0 = rotate(v0, 32);
    v2 += v3;
    v3 = rotate(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotate(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotate(v1, 17);
    v1 ^= v2;
    v2 = rotate(v2, 32);
  }
  void compress(std::uint64_t m) {
    v3 ^= m;
    for (int i = 0; i < kCompression; ++i) round();
    v0 ^= m;
  }

  std::uint64_t v0, v1, v2, v3;
  std::uint64_t tail = 0;  // the bytes after the last whole word
  std::uint64_t length = 0;
};

// The one keyed hash of the tables.
using KeyedHash = SipHash<1, 3>;

// The keyed hash of a byte string.
inline std::uint64_t keyedHash(HashKey key, std::string_view s) {
  return KeyedHash(key).bytes(s).finish();
}

// The keyed hash of a sequence of ints, in its order.
inline std::uint64_t keyedHash(HashKey key, std::span<const int> ids) {
  KeyedHash h(key);
  for (int a : ids) h.word(static_cast<std::uint32_t>(a));
  return h.finish();
}

#endif  // FDPRESERVE_MODEL_HASH_H_
