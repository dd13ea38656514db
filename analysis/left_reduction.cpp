#include "analysis/left_reduction.h"

#include <cassert>

LeftReduction::LeftReduction(const DependencyIndex& f, int attributeCount)
    : f(f),
      held(attributeCount, 0),
      by(attributeCount, -1),
      want(attributeCount, 0),
      visited(attributeCount, 0) {
  unmet.resize(f.size());
  for (int i = 0; i < f.size(); ++i) unmet[i] = f.leftCount(i);
  // No y is asked for yet: one missing attribute that is never found
  // makes add take up the whole closure of the empty set.
  missing = 1;
  for (int i : f.unconditional()) {
    for (int b : f.right(i)) add(b);
  }
  missing = 0;
  emptyMark = log.size();
}

// Takes up a and all that follows from it, logging every change, but
// stops as soon as every attribute of y is held: whatever is then taken up
// only ever comes to the question whether they are, until it is taken
// back. So while some attribute of y is missing, the attributes held are
// exactly the closure of those taken up.
void LeftReduction::add(int a) {
  if (held[a] || missing == 0) return;
  held[a] = 1;
  log.push_back(a);
  missing -= want[a];
  pending.push_back(a);
  while (!pending.empty()) {
    if (missing == 0) {
      pending.clear();
      return;
    }
    const int c = pending.back();
    pending.pop_back();
    for (int i : f.uses(c)) {
      log.push_back(~i);
      if (--unmet[i] > 0) continue;
      for (int b : f.right(i)) {
        if (held[b]) continue;
        held[b] = 1;
        by[b] = i;
        log.push_back(b);
        missing -= want[b];
        pending.push_back(b);
      }
    }
  }
}

// Takes back every change logged after mark.
void LeftReduction::undo(std::size_t mark) {
  while (log.size() > mark) {
    const int e = log.back();
    log.pop_back();
    if (e >= 0) {
      held[e] = 0;
      by[e] = -1;
      missing += want[e];
    } else {
      ++unmet[~e];
    }
  }
}

// With the closure of every attribute of used outside positions lo to hi
// taken up, marks each attribute inside them that the rest of used needs.
void LeftReduction::necessity(std::size_t lo, std::size_t hi) {
  if (missing == 0) return;  // none of them is needed
  if (hi - lo == 1) {
    needed[lo] = 1;
    return;
  }
  const std::size_t mid = lo + (hi - lo) / 2;
  const std::size_t mark = log.size();
  for (std::size_t k = mid; k < hi; ++k) add(used[k]);
  necessity(lo, mid);
  undo(mark);
  for (std::size_t k = lo; k < mid; ++k) add(used[k]);
  necessity(mid, hi);
  undo(mark);
}

std::vector<int> LeftReduction::reduce(std::span<const int> x,
                                       std::span<const int> y, Budget& budget,
                                       bool& complete) {
  assert(log.size() == emptyMark && missing == 0);
  for (int b : y) {
    if (!want[b]) {
      want[b] = 1;
      missing += !held[b];
    }
  }
  const int missingFromNothing = missing;
  // One derivation, walked back from y through the dependencies that gave
  // each attribute, to the attributes of x that it starts from.
  for (int a : x) add(a);
  assert(missing == 0);
  for (int b : y) {
    if (!visited[b]) {
      visited[b] = 1;
      walk.push_back(b);
    }
  }
  for (std::size_t k = 0; k < walk.size(); ++k) {
    const int i = by[walk[k]];
    if (i < 0) continue;
    for (int a : f.left(i)) {
      if (!visited[a]) {
        visited[a] = 1;
        walk.push_back(a);
      }
    }
  }
  used.clear();
  for (int a : x) {
    if (visited[a] && by[a] == -1) {
      used.push_back(a);
      visited[a] = 0;  // once, should x name it twice
    }
  }
  for (int a : walk) visited[a] = 0;
  walk.clear();
  undo(emptyMark);
  missing = missingFromNothing;

  // Of those, the attributes that the rest of them cannot do without.
  const std::size_t k = used.size();
  needed.assign(k, 0);
  int levels = 1;
  for (std::size_t m = 1; m < k; m *= 2) ++levels;
  if (k > 0) {
    if (budget.spend(static_cast<std::uint64_t>(levels))) {
      necessity(0, k);
    } else {
      complete = false;
      needed.assign(k, 1);
    }
  }
  // Each of the others, in x's order, goes if the rest still derives y.
  std::vector<int> kept;
  std::vector<char> keep(k, 1);
  for (std::size_t p = 0; p < k; ++p) {
    if (needed[p]) continue;
    if (!budget.spend()) {
      complete = false;
      break;
    }
    for (std::size_t q = 0; q < k; ++q) {
      if (keep[q] && q != p) add(used[q]);
    }
    if (missing == 0) keep[p] = 0;
    undo(emptyMark);
    missing = missingFromNothing;
  }
  for (std::size_t p = 0; p < k; ++p) {
    if (keep[p]) kept.push_back(used[p]);
  }
  for (int b : y) want[b] = 0;
  missing = 0;
  return kept;
}
