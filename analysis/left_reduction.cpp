#include "analysis/left_reduction.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// The slots of the memo's marks of starts seen once.
constexpr std::size_t kSeenSlots = 4096;

// missing while a closure runs to its end: never counted down to nought.
constexpr int kWholeClosure = 1 << 30;

}  // namespace

LeftReduction::LeftReduction(const DependencyIndex& f, int attributeCount,
                             HashKey key, SingleClosure single)
    : f(f),
      single(std::move(single)),
      held(attributeCount, 0),
      by(attributeCount, -1),
      want(attributeCount, 0),
      visited(attributeCount, 0),
      derivers(attributeCount,
               [&f](auto&& emit) {
                 for (int i = 0; i < f.size(); ++i) {
                   for (int b : f.right(i)) emit(b, i);
                 }
               }),
      inStart(attributeCount),
      inLeft(attributeCount),
      sure(attributeCount),
      memo(key, kSeenSlots, [&f, attributeCount] {
        // Room for the closures of as many starts as there are
        // attributes and dependencies, each as large as their total.
        std::size_t ids = static_cast<std::size_t>(attributeCount);
        for (int i = 0; i < f.size(); ++i) {
          ids += f.left(i).size() + f.right(i).size();
        }
        return 4 * ids + 4096;
      }()) {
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
    needed[open[lo]] = 1;
    return;
  }
  const std::size_t mid = lo + (hi - lo) / 2;
  const std::size_t mark = log.size();
  for (std::size_t k = mid; k < hi; ++k) add(used[open[k]]);
  necessity(lo, mid);
  undo(mark);
  for (std::size_t k = lo; k < mid; ++k) add(used[open[k]]);
  necessity(mid, hi);
  undo(mark);
}

// Marks in needed the attributes of used (none of which follows from
// nothing) that nothing derives and that every dependency deriving some
// attribute of y outside x has on its left: without one of them no part of
// x derives that attribute. O(|y| + the left sides of the dependencies
// deriving y).
void LeftReduction::markSurelyNeeded(std::span<const int> x,
                                     std::span<const int> y) {
  inStart.clear();
  for (int a : x) inStart.set(a);
  sure.clear();
  for (int b : y) {
    if (held[b] || inStart.has(b)) continue;
    bool first = true;
    for (int i : derivers[b]) {
      inLeft.clear();
      for (int c : f.left(i)) inLeft.set(c);
      if (first) {
        first = false;
        for (int c : f.left(i)) {
          if (derivers[c].empty()) candidates.push_back(c);
        }
      } else {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](int c) { return !inLeft.has(c); }),
                         candidates.end());
      }
      if (candidates.empty()) break;
    }
    for (int c : candidates) sure.set(c);
    candidates.clear();
  }
  for (std::size_t p = 0; p < used.size(); ++p) {
    if (sure.has(used[p])) needed[p] = 1;
  }
}

// The attributes of x that one dependency per attribute of y, the first
// that can, derives it from, with what follows from nothing, into used;
// false, with used left alone, when some attribute of y is in x or has no
// such dependency among the first few looked at.
bool LeftReduction::directDerivation(std::span<const int> x,
                                     std::span<const int> y) {
  inStart.clear();
  for (int a : x) inStart.set(a);
  long steps = kQuickSteps;
  for (int b : y) {
    if (held[b]) continue;
    int from = -1;
    // One of y in x is left to the closure, which may derive it first.
    if (inStart.has(b)) steps = 0;
    for (int i : derivers[b]) {
      std::span<const int> left = f.left(i);
      if ((steps -= 1 + static_cast<long>(left.size())) < 0) break;
      if (std::all_of(left.begin(), left.end(),
                      [&](int c) { return held[c] || inStart.has(c); })) {
        from = i;
        break;
      }
    }
    if (from == -1) {
      for (int a : x) visited[a] = 0;
      return false;
    }
    for (int c : f.left(from)) {
      if (!held[c]) visited[c] = 1;
    }
  }
  used.clear();
  for (int a : x) {
    if (visited[a]) {
      used.push_back(a);
      visited[a] = 0;
    }
  }
  return true;
}

// With the start marked in inStart, whether some attribute of y cannot be
// gained from it: it is neither in the start nor follows from nothing, and
// every dependency that derives it needs an attribute outside them that no
// dependency derives. False when that is not settled in a few steps.
bool LeftReduction::cannotGain(std::span<const int> y) {
  long steps = kQuickSteps;
  for (int b : y) {
    if (held[b] || inStart.has(b)) continue;
    bool mayGain = false;
    for (int i : derivers[b]) {
      std::span<const int> left = f.left(i);
      if ((steps -= 1 + static_cast<long>(left.size())) < 0) return false;
      mayGain = std::all_of(left.begin(), left.end(), [&](int c) {
        return held[c] || inStart.has(c) || !derivers[c].empty();
      });
      if (mayGain) break;
    }
    if (!mayGain) return true;
  }
  return false;
}

// Whether the closure of a holds every attribute of y outside it and the
// closure of the empty set, as single tells: 1 or 0, or -1 when it cannot
// tell of one of them.
int LeftReduction::fromSingle(int a, std::span<const int> y) {
  if (!single) return -1;
  for (int b : y) {
    if (held[b] || b == a) continue;
    const int in = single(a, b);
    if (in != 1) return in;
  }
  return 1;
}

// Whether start (none twice) derives y, whose attributes are wanted, with
// only the closure of the empty set taken up.
bool LeftReduction::derives(std::span<const int> start,
                            std::span<const int> y) {
  assert(log.size() == emptyMark);
  inStart.clear();
  for (int a : start) inStart.set(a);
  if (cannotGain(y)) return false;
  if (start.size() == 1) {
    if (const int in = fromSingle(start[0], y); in != -1) return in == 1;
  }
  if (const std::vector<int>* gains = memo.find(0, start)) {
    return std::all_of(y.begin(), y.end(), [&](int b) {
      return held[b] || inStart.has(b) ||
             std::binary_search(gains->begin(), gains->end(), b);
    });
  }
  const int before = missing;
  bool all;
  if (memo.shouldRemember(false)) {
    // Seen before: followed to its end, so that it answers any y next time.
    missing += kWholeClosure;
    for (int a : start) add(a);
    all = missing == kWholeClosure;
    std::vector<int> gains;
    for (std::size_t e = emptyMark; e < log.size(); ++e) {
      if (log[e] >= 0 && !inStart.has(log[e])) gains.push_back(log[e]);
    }
    memo.remember(std::move(gains));
  } else {
    for (int a : start) add(a);
    all = missing == 0;
  }
  undo(emptyMark);
  missing = before;
  return all;
}

// Takes up the closure of x until it holds y, and puts into used the
// attributes of x that the derivation of y walked back from y reaches.
void LeftReduction::takeDerivation(std::span<const int> x,
                                   std::span<const int> y,
                                   int missingFromNothing) {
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
  // One derivation: one dependency for each attribute of y, if there is
  // one, else the closure of x walked back from y through the dependencies
  // that gave each attribute, to the attributes of x that it starts from.
  if (!directDerivation(x, y)) takeDerivation(x, y, missingFromNothing);

  // Of many, the attributes that the rest of them cannot do without; a few
  // are each tried below, which tells the same.
  const std::size_t k = used.size();
  needed.assign(k, 0);
  int levels = 1;
  for (std::size_t m = 1; m < k; m *= 2) ++levels;
  if (k > kFewUsed) {
    if (budget.spend(static_cast<std::uint64_t>(levels))) {
      // Those surely needed are taken up once, and only the others halved.
      markSurelyNeeded(x, y);
      open.clear();
      const std::size_t mark = log.size();
      for (std::size_t p = 0; p < k; ++p) {
        if (needed[p]) {
          add(used[p]);
        } else {
          open.push_back(p);
        }
      }
      if (!open.empty()) necessity(0, open.size());
      undo(mark);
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
    start.clear();
    for (std::size_t q = 0; q < k; ++q) {
      if (keep[q] && q != p) start.push_back(used[q]);
    }
    if (derives(start, y)) keep[p] = 0;
  }
  for (std::size_t p = 0; p < k; ++p) {
    if (keep[p]) kept.push_back(used[p]);
  }
  for (int b : y) want[b] = 0;
  missing = 0;
  return kept;
}
