/*
 * Tests the keyed hash first and then the table that relies on it. The hash is held to published
 * SipHash vectors, to agreement between words and bytes, and to its dependence on the key. The
 * table is then run step by step beside a std::unordered_map, under hashes chosen to collide in
 * different ways, and any difference in result, size or payload fails. A last test uses the table
 * as a name table does, with slots that hold only ids into a separate deque.
 */
#include "model/flat_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/hash.h"

namespace {

constexpr HashKey kKey{0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull};

// The SipHash-2-4 vectors of the reference implementation: key 00 01 .. 0F,
// message 00 01 .. (n - 1).
std::uint64_t sip24OfFirstBytes(std::size_t n) {
  std::string message;
  for (std::size_t i = 0; i < n; ++i) message.push_back(static_cast<char>(i));
  // Asks for the 2-4 round variant by name, because the vectors hold for those round counts only.
  return SipHash<2, 4>(kKey).bytes(message).finish();
}

// The lengths leave 0, 1 and 7 bytes after the whole eight-byte words, so the final padded block
// is tried empty, nearly empty and full.
TEST(KeyedHashTest, SipHash24MatchesTheReferenceVectors) {
  EXPECT_EQ(sip24OfFirstBytes(0), 0x726FDB47DD0E0E31ull);
  EXPECT_EQ(sip24OfFirstBytes(1), 0x74F839C593DC67FDull);
  EXPECT_EQ(sip24OfFirstBytes(15), 0xA129CA6149BE45E5ull);
}

TEST(KeyedHashTest, WordsHashAsTheirLittleEndianBytes) {
  const std::vector<int> ids = {0, 1, -1, 123456789, 7};
  std::string bytes;
  for (int a : ids) {
    // The cast to 32 bits comes first, so -1 widens to 0x00000000FFFFFFFF and its upper four bytes
    // are zero instead of sign-extended.
    std::uint64_t w = static_cast<std::uint32_t>(a);
    // The multiplication binds tighter than the shift, so this takes byte i of w, lowest first.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(w >> 8 * i));
  }
  EXPECT_EQ(keyedHash(kKey, ids), keyedHash(kKey, std::string_view(bytes)));
  // Whole words may come in pieces.
  EXPECT_EQ(KeyedHash(kKey)
                .bytes(bytes.substr(0, 16))
                .bytes(bytes.substr(16))
                .finish(),
            keyedHash(kKey, std::string_view(bytes)));
}

TEST(KeyedHashTest, TheKeyChangesEveryHash) {
  const HashKey other{kKey.k0, kKey.k1 ^ 1};
  for (std::string_view s : {"", "A", "a longer attribute name"}) {
    EXPECT_NE(keyedHash(kKey, s), keyedHash(other, s)) << s;
  }
  // Drawn keys differ from run to run.
  const HashKey a = HashKey::random(), b = HashKey::random();
  EXPECT_FALSE(a.k0 == b.k0 && a.k1 == b.k1);
}

// The key alone identifies an entry; the payload shows whether an operation reached the right
// stored value and left the others intact.
struct Entry {
  int key = -1;
  int payload = 0;
};

struct HashCase {
  const char* name;
  // The table places and filters by the top 32 bits only. Keys here stay below 200, so a hash that
  // returns k itself gives every key the same tag, and only the predicate can tell the entries
  // apart.
  std::function<std::uint64_t(int)> hash;
};

// Hashes of every shape: keyed, a few clusters, all equal, and all homed on
// the last slot, so that probes and removals wrap around.
const HashCase kHashes[] = {
    {"keyed",
     [](int k) { return KeyedHash(kKey).word(std::uint32_t(k)).finish(); }},
    {"clusters", [](int k) { return std::uint64_t(k % 5) << 61 | k; }},
    {"same top half", [](int k) { return std::uint64_t(k); }},
    {"all equal", [](int) { return std::uint64_t{42} << 32; }},
    {"last slot", [](int k) { return ~(std::uint64_t(k % 3) << 32); }},
};

void PrintTo(const HashCase& c, std::ostream* out) { *out << c.name; }

class FlatTableRandomTest : public testing::TestWithParam<HashCase> {};

// A random series of insertions, removals, lookups and clears must leave
// the table holding what std::unordered_map holds.
TEST_P(FlatTableRandomTest, BehavesLikeUnorderedMap) {
  const auto& hash = GetParam().hash;
  // The fixed seed repeats the same series on each run, so a step number printed by a failure can
  // be reached again.
  std::mt19937 rng(11);
  FlatTable<Entry> table;
  std::unordered_map<int, int> model;
  for (int step = 0; step < 30000; ++step) {
    const int k = static_cast<int>(rng() % 200);
    auto same = [k](const Entry& e) { return e.key == k; };
    // Taken before either container changes, since the cases below compare the table's answer with
    // the state before the step.
    const bool present = model.count(k) != 0;
    switch (rng() % 8) {
      case 0:
      case 1:
        ASSERT_EQ(table.erase(hash(k), same), present) << step;
        model.erase(k);
        break;
      case 2: {
        // When k is already present the offered entry must be dropped and the old one returned;
        // the write through the pointer then updates it, as the model does.
        auto [at, stored] = table.insert(hash(k), same, {k, step});
        ASSERT_EQ(stored, !present) << step;
        ASSERT_EQ(at->key, k);
        at->payload = -step;  // the pointer is to the stored value
        model[k] = -step;
        break;
      }
      case 3:
        // insertNew does not look for an equal value, so calling it for a present key would store
        // a duplicate and break its precondition.
        if (!present) {
          table.insertNew(hash(k), {k, step}).payload = step + 1;
          model[k] = step + 1;
        }
        break;
      case 4:
        // Clearing is kept rare, about once in 4000 steps, so that the table has time to fill and
        // form long probe runs in between.
        if (rng() % 500 == 0) {
          table.clear();
          model.clear();
        } else if (rng() % 100 == 0) {
          table.reserve(model.size() + rng() % 300);
        }
        break;
      default: {
        const Entry* found = table.find(hash(k), same);
        ASSERT_EQ(found != nullptr, present) << step;
        if (present) {
          ASSERT_EQ(found->payload, model[k]) << step;
        }
      }
    }
    ASSERT_EQ(table.size(), model.size());
    // A removal that shifts values wrongly may lose a key other than the one removed, so all 200
    // keys are looked up from time to time, through the const overload.
    if (step % 1000 == 0) {
      for (int j = 0; j < 200; ++j) {
        auto it = model.find(j);
        const FlatTable<Entry>& seen = table;
        const Entry* found =
            seen.find(hash(j), [j](const Entry& e) { return e.key == j; });
        ASSERT_EQ(found != nullptr, it != model.end()) << step << " " << j;
        if (found) {
          ASSERT_EQ(found->payload, it->second);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hashes, FlatTableRandomTest,
                         testing::ValuesIn(kHashes), [](const auto& info) {
                           std::string name = info.param.name;
                           // Test names may hold only letters, digits and underscores, so "same
                           // top half" becomes same_top_half.
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

// A table of names as a name table keeps one: the slots hold ids, the
// names lie in a deque, and a lookup by a string_view hashes and compares
// the name.
TEST(FlatTableTest, HoldsIdsOfNamesKeptElsewhere) {
  std::deque<std::string> names;
  FlatTable<int> ids;
  auto intern = [&](std::string_view name) {
    const std::uint64_t h = keyedHash(kKey, name);
    // The new id is the deque's size before the name is added, which is the index the name gets in
    // the next statement. The predicate sees only stored ids, so names[i] exists.
    auto [id, added] = ids.insert(
        h, [&](int i) { return names[i] == name; },
        static_cast<int>(names.size()));
    if (added) names.emplace_back(name);
    return *id;
  };
  std::mt19937 rng(3);
  std::unordered_map<std::string, int> model;
  // There are 6000 possible names, up to three letters and a number below 1500, so 5000 draws
  // bring both new names and repeats.
  for (int step = 0; step < 5000; ++step) {
    std::string name(rng() % 4, 'a');
    name += std::to_string(rng() % 1500);
    auto it = model.emplace(name, static_cast<int>(model.size())).first;
    ASSERT_EQ(intern(name), it->second) << name;
  }
  EXPECT_EQ(ids.size(), names.size());
  // Every interned name ends in a digit, so "b" cannot be among them.
  EXPECT_EQ(
      ids.find(keyedHash(kKey, "b"), [&](int i) { return names[i] == "b"; }),
      nullptr);
}

}  // namespace
