#include "analysis/keys.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "analysis/fd_closure.h"
#include "analysis/relation_tests.h"

namespace {

// Reduces the superkey s to a key, trying to drop its attributes from the
// last; false when the budget ran out first.
bool reduce(RelationTests& tests, std::vector<int>& s) {
  for (std::size_t k = s.size(); k-- > 0;) {
    const int a = s[k];
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(k));
    if (!tests.superkey(s)) {
      if (tests.out()) return false;
      s.insert(s.begin() + static_cast<std::ptrdiff_t>(k), a);
    }
  }
  std::sort(s.begin(), s.end());
  return true;
}

}  // namespace

// Finds keys as Lucchesi and Osborn do: the first by reducing all the
// attributes, then from every key K found and every dependency X -> Y of
// within the candidate X + (K - Y), which is a superkey, reduced to a key,
// which is new unless found before. With within a cover of what holds
// inside the attributes, every key is reached this way. Reducing first and
// looking the key up after, in an ordered set, costs a candidate |X + K|
// closures, however many keys there are.
KeySet candidateKeys(std::span<const int> attributes,
                     std::span<const IdDependency> within, bool withinCovers,
                     FdClosure& closure, RelationScratch& scratch,
                     Budget& budget) {
  KeySet result;
  RelationTests tests(attributes, closure, scratch, budget);
  Marks& member = scratch.member;
  std::vector<int> s;
  if (withinCovers) {
    // Under a cover of what holds inside, an attribute on no right side is
    // in every key, and one on a right side and no left side in none; when
    // the first kind determine everything, they are the one key.
    member.clear();
    for (const IdDependency& d : within) {
      for (int a : d.right) member.set(a);
    }
    for (int a : attributes) {
      if (!member.has(a)) s.push_back(a);
    }
    if (tests.superkey(s)) {
      std::sort(s.begin(), s.end());
      result.keys.push_back(s);
      return result;
    }
    for (const IdDependency& d : within) {
      for (int a : d.left) member.unset(a);
    }
    s.clear();
    for (int a : attributes) {
      if (!member.has(a)) s.push_back(a);
    }
  } else {
    s.assign(attributes.begin(), attributes.end());
  }
  // A smaller superkey to reduce: the first attributes of s, each taken
  // only when what was taken before does not determine it.
  if (!tests.out() && !tests.growToSuperkey(s)) {
    result.complete = false;
    return result;
  }
  if (tests.out() || !reduce(tests, s)) {
    result.complete = false;
    return result;
  }
  result.keys.push_back(s);
  std::set<std::vector<int>> found{s};
  for (std::size_t next = 0; next < result.keys.size() && !tests.out();
       ++next) {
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
      if (!reduce(tests, s)) break;
      if (!budget.spend(s.size() + 1)) break;
      if (found.insert(s).second) result.keys.push_back(s);
    }
  }
  result.complete = withinCovers && !tests.out() && !budget.spent();
  return result;
}

KeySet candidateKeys(std::span<const int> attributes,
                     std::span<const IdDependency> f,
                     std::span<const IdDependency> within, bool withinCovers,
                     int attributeCount, Budget& budget) {
  FdClosure closure(f, attributeCount);
  RelationScratch scratch(attributeCount);
  return candidateKeys(attributes, within, withinCovers, closure, scratch,
                       budget);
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
