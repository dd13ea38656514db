/*
 * Stores the attribute lists of components and answers which component holds what. Components read
 * from the input are fixed and indexed once by attribute in readOf; those added later can be
 * included or left out, and addedOf and determinersOf list just the included ones. Both add and
 * extend append a new number, so existing numbers and their lists stay valid. Changes to what is
 * included also keep heldGains, the log of attributes that gained a first holder.
 */
#include "analysis/components.h"

#include <algorithm>

Components::Components(const Input& input)
    : names(input.names().size()), stores(1) {
  std::vector<int>& attributes = stores[0];
  for (int j = 0; j < input.componentCount(); ++j) {
    const std::size_t at = attributes.size();
    for (int a : input.component(j)) attributes.push_back(a);
    place(0, at, static_cast<int>(attributes.size() - at));
  }
  firstAdded = count();
  // Components are emitted in ascending order, which the binary search in holds relies on.
  readOf = Adjacency(names, [&](auto&& emit) {
    for (int j = 0; j < firstAdded; ++j) {
      for (int a : attributesOf(j)) emit(a, j);
    }
  });
}

bool Components::holds(int j, int a) const {
  if (j >= firstAdded) {
    assert(isIncluded(j));
    // Unlike readOf, this list need not be sorted, since a component included again goes to the
    // end, so it is searched linearly.
    const std::vector<int>& holding = addedOf[a];
    return std::find(holding.begin(), holding.end(), j) != holding.end();
  }
  std::span<const int> holding = readOf[a];
  return std::binary_search(holding.begin(), holding.end(), j);
}

int Components::firstHolding(std::span<const int> x, std::span<const int> y,
                             std::size_t mostCandidates) const {
  // A component holding both sides must be in the list of each of their attributes, so scanning
  // the shortest list suffices: with lists of 9, 2 and 5, two candidates are tested. Added
  // components are not considered.
  int rarest = -1;
  for (std::span<const int> side : {x, y}) {
    for (int a : side) {
      if (rarest == -1 || readOf[a].size() < readOf[rarest].size()) {
        rarest = a;
      }
    }
  }
  if (rarest == -1) return -1;
  // Here -1 means only that the search was not worth its cost, not that no component holds both.
  if (readOf[rarest].size() > mostCandidates) return -1;
  auto holdsAll = [&](int j, std::span<const int> side) {
    return std::all_of(side.begin(), side.end(),
                       [&](int a) { return holds(j, a); });
  };
  for (int j : readOf[rarest]) {
    if (holdsAll(j, x) && holdsAll(j, y)) return j;
  }
  return -1;
}

void Components::place(int inStore, std::size_t at, int size) {
  store.push_back(inStore);
  offset.push_back(at);
  length.push_back(size);
}

int Components::add(std::span<const int> with,
                    std::span<const int> determiningPart) {
  const int j = count();
  std::vector<int>& attributes = stores[0];
  const std::size_t at = attributes.size();
  for (int a : with) {
    assert(a >= 0 && a < names);
    attributes.push_back(a);
  }
  place(0, at, static_cast<int>(with.size()));
  // The slot is pushed even when it stays empty, because determining is indexed by j - firstAdded
  // like included and grown.
  determining.emplace_back();
  if (with.size() <= kMostDetermined) {
    determining.back().assign(determiningPart.begin(), determiningPart.end());
  }
  if (determinersOf.empty()) determinersOf.resize(names);
  included.push_back(0);
  grown.push_back(-1);
  // Needs the entries pushed above; the flag starts at 0, as otherwise include would return
  // without listing j.
  include(j, true);
  ++changes;
  return j;
}

int Components::extend(int j, std::span<const int> more) {
  assert(j >= firstAdded && j < count());
  const int k = count();
  const int size = length[j] + static_cast<int>(more.size());
  int s = store[j];
  std::size_t at = offset[j];
  // When j ends its store, k shares j's attributes and only the new ones are written: j at offset
  // 10 with length 3 in a store of 13, extended by 2, gives k offset 10 and length 5, while j
  // still reads its own 3.
  if (at + length[j] != stores[s].size()) {
    // Something was stored after j: j's attributes move to a store of
    // their own, where its extensions follow them.
    s = static_cast<int>(stores.size());
    std::span<const int> old = attributesOf(j);
    std::vector<int> copy(old.begin(), old.end());
    stores.push_back(std::move(copy));
    at = 0;
  }
  for (int a : more) {
    assert(a >= 0 && a < names);
    stores[s].push_back(a);
  }
  place(s, at, size);
  determining.emplace_back();
  // The limit applies to the grown size, so an extension can lose the determining part that j had;
  // transfer then removes j from those lists without putting k in.
  const bool determined = static_cast<std::size_t>(size) <= kMostDetermined;
  if (determined) determining.back() = determining[j - firstAdded];
  included.push_back(0);
  grown.push_back(j);
  if (!isIncluded(j)) {
    include(k, true);
    return k;
  }
  // k takes j's place in the lists of j's attributes: where j was the last
  // included, k stands where j stood, as leaving j out and taking k in
  // would leave it, without an attribute ceasing to be held on the way.
  auto transfer = [&](std::vector<int>& holding, bool keep) {
    if (keep && holding.back() == j) {
      holding.back() = k;
      return;
    }
    holding.erase(std::find(holding.begin(), holding.end(), j));
    if (keep) holding.push_back(k);
  };
  included[j - firstAdded] = 0;
  included[k - firstAdded] = 1;
  for (int a : attributesOf(j)) transfer(addedOf[a], true);
  for (int a : determining[j - firstAdded]) {
    transfer(determinersOf[a], determined);
  }
  // more must not repeat attributes of j, or k would be listed twice under one of them.
  for (int a : more) {
    if (addedOf[a].empty() && readOf[a].empty()) heldGains.push_back(a);
    addedOf[a].push_back(k);
  }
  ++changes;
  return k;
}

// An attribute has ceased to be held: the gains before it tell nothing
// more, and are forgotten, so that the log holds each attribute once.
void Components::loseHeld() {
  ++heldLosses;
  heldGains.clear();
}

void Components::include(int j, bool in) {
  assert(j >= firstAdded && j < count());
  char& flag = included[j - firstAdded];
  // Without this return, a repeated call would list j twice or erase an entry that is not there.
  if (flag == in) return;
  flag = in;
  if (addedOf.empty()) addedOf.resize(names);
  auto update = [&](std::vector<int>& holding) {
    if (in) {
      holding.push_back(j);
    } else {
      holding.erase(std::find(holding.begin(), holding.end(), j));
    }
  };
  for (int a : attributesOf(j)) {
    std::vector<int>& holding = addedOf[a];
    // Tested before update when including and after it when leaving out, since the list must be
    // seen without j in both cases.
    if (in && holding.empty() && readOf[a].empty()) heldGains.push_back(a);
    update(holding);
    if (!in && holding.empty() && readOf[a].empty()) loseHeld();
  }
  for (int a : determining[j - firstAdded]) update(determinersOf[a]);
  ++changes;
}
