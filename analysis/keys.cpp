#include "analysis/keys.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "analysis/fd_closure.h"
#include "analysis/marks.h"

namespace {

// Finds keys as Lucchesi and Osborn do: the first by reducing all the
// attributes, then from every key K found and every dependency X -> Y of
// within the candidate X + (K - Y), which is a superkey, reduced to a key,
// which is new unless found before. With within a cover of what holds
// inside the attributes, every key is reached this way. Reducing first and
// looking the key up after, in an ordered set, costs a candidate |X + K|
// closures, however many keys there are.
class KeyFinder {
 public:
  KeyFinder(std::span<const int> attributes, std::span<const IdDependency> f,
            int attributeCount, Budget& budget)
      : attributes(attributes),
        closure(f, attributeCount),
        inside(attributeCount),
        seen(attributeCount),
        member(attributeCount),
        budget(budget) {
    for (int a : attributes) inside.set(a);
  }

  // Whether the closure of s holds every attribute; false also when the
  // budget ran out (and then out is set).
  bool superkey(std::span<const int> s) {
    seen.clear();
    auto missing = static_cast<std::ptrdiff_t>(attributes.size());
    for (int a : s) {
      if (inside.has(a) && seen.add(a)) --missing;
    }
    if (missing > 0) {
      closure.close(s, [&](int b) {
        if (inside.has(b) && seen.add(b)) --missing;
        return missing > 0;
      });
    }
    if (!budget.spend(closure.work() + 1)) out = true;
    return !out && missing == 0;
  }

  // Reduces the superkey s to a key, trying to drop its attributes from the
  // last; false when the budget ran out first.
  bool reduce(std::vector<int>& s) {
    for (std::size_t k = s.size(); k-- > 0;) {
      const int a = s[k];
      s.erase(s.begin() + static_cast<std::ptrdiff_t>(k));
      if (!superkey(s)) {
        if (out) return false;
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(k), a);
      }
    }
    std::sort(s.begin(), s.end());
    return true;
  }

  std::span<const int> attributes;
  FdClosure closure;
  Marks inside;
  Marks seen;    // what a superkey test has reached
  Marks member;  // the candidate being tested
  Budget& budget;
  bool out = false;
};

}  // namespace

KeySet candidateKeys(std::span<const int> attributes,
                     std::span<const IdDependency> f,
                     std::span<const IdDependency> within, bool withinCovers,
                     int attributeCount, Budget& budget) {
  KeySet result;
  KeyFinder finder(attributes, f, attributeCount, budget);
  std::vector<int> s(attributes.begin(), attributes.end());
  if (!finder.reduce(s)) {
    result.complete = false;
    return result;
  }
  result.keys.push_back(s);
  std::set<std::vector<int>> found{s};
  Marks& member = finder.member;
  for (std::size_t next = 0; next < result.keys.size() && !finder.out; ++next) {
    for (const IdDependency& d : within) {
      const std::vector<int>& key = result.keys[next];
      // X + (K - Y) holds K when Y misses K: nothing new then.
      member.clear();
      for (int a : d.right) member.set(a);
      if (std::none_of(key.begin(), key.end(),
                       [&](int a) { return member.has(a); })) {
        continue;
      }
      s.clear();
      for (int a : key) {
        if (!member.has(a)) s.push_back(a);
      }
      member.clear();
      for (int a : s) member.set(a);
      for (int a : d.left) {
        if (member.add(a)) s.push_back(a);
      }
      if (!finder.reduce(s)) break;
      if (!budget.spend(s.size() + 1)) {
        finder.out = true;
        break;
      }
      if (found.insert(s).second) result.keys.push_back(s);
    }
  }
  result.complete = withinCovers && !finder.out;
  return result;
}

KeySet candidateKeys(std::span<const int> attributes,
                     std::span<const IdDependency> f, int attributeCount,
                     Budget& budget) {
  Marks inside(attributeCount);
  for (int a : attributes) inside.set(a);
  std::vector<IdDependency> within;
  bool covers = true;
  for (const IdDependency& d : f) {
    if (!std::all_of(d.left.begin(), d.left.end(),
                     [&](int a) { return inside.has(a); })) {
      covers = false;
      continue;
    }
    IdDependency cut{d.left, {}};
    for (int a : d.right) {
      if (inside.has(a)) cut.right.push_back(a);
    }
    if (!cut.right.empty()) within.push_back(std::move(cut));
  }
  return candidateKeys(attributes, f, within, covers, attributeCount, budget);
}
