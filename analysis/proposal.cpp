#include "analysis/proposal.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <optional>
#include <utility>

#include "analysis/adjacency.h"
#include "analysis/attribute_ranks.h"
#include "analysis/chase.h"
#include "analysis/dependency_index.h"
#include "analysis/fd_closure.h"
#include "analysis/marks.h"
#include "analysis/projected_closure.h"
#include "analysis/repair.h"

namespace {

// Closures under a cover of an input's dependencies (the same closures, in
// time linear in the part of the cover they reach), each marked in a set
// that the next closure empties. With ranks of the cover's attribute graph,
// a closure asked about within takes up nothing ranked above all of within.
class Closures {
 public:
  Closures(std::span<const IdDependency> cover, int attributeCount,
           const AttributeRanks* ranks = nullptr)
      : f(cover, attributeCount, ranks),
        closed(attributeCount),
        in(attributeCount) {}

  // The closure of start, or of it a part that holds every attribute of
  // within that the closure holds: it stops once it holds all of within.
  // Valid until the next call.
  const Marks& close(std::span<const int> start, std::span<const int> within) {
    const int limit = f.highestRank(within);
    in.clear();
    for (int a : within) in.set(a);
    std::size_t missing = within.size();
    for (int a : start) {
      if (in.has(a)) {
        in.unset(a);
        --missing;
      }
    }
    if (missing > 0) {
      f.close(
          start,
          [&](int a) {
            if (!in.has(a)) return true;
            in.unset(a);
            return --missing > 0;
          },
          limit);
    } else {
      f.close({}, [](int) { return false; });
    }
    closed.clear();
    for (int a : start) closed.set(a);
    for (int a : f.members()) closed.set(a);
    return closed;
  }

  // How many attributes of the closure of start, distinct attributes, lie
  // in the set of size insideSize that inside marks; it stops once all do.
  // Exact when limit is at least the highest rank in that set, and then
  // costs nothing that the set's size would add.
  std::size_t countInside(std::span<const int> start, const Marks& inside,
                          std::size_t insideSize, int limit) {
    std::size_t count = 0;
    for (int a : start) count += inside.has(a) ? 1 : 0;
    if (count < insideSize) {
      f.close(
          start, [&](int a) { return !inside.has(a) || ++count < insideSize; },
          limit);
    } else {
      f.close({}, [](int) { return false; });
    }
    return count;
  }

  int highestRank(std::span<const int> attributes) const {
    return f.highestRank(attributes);
  }

  // The steps the last closure took.
  std::uint64_t work() const { return f.work(); }

 private:
  FdClosure f;
  Marks closed;
  Marks in;  // the attributes of within not yet held
};

bool holdsAll(const Marks& set, std::span<const int> attributes) {
  return std::all_of(attributes.begin(), attributes.end(),
                     [&](int a) { return set.has(a); });
}

// By rank, whether some dependency of input enters the class of attributes
// of that rank (those that reach one another) from outside it; one that
// none enters is a source class. A set of attributes that misses a source
// class derives nothing in it. Linear in the dependencies' sides.
std::vector<char> enteredClasses(const Input& input,
                                 const AttributeRanks& ranks) {
  std::vector<char> entered(static_cast<std::size_t>(input.names().size()), 0);
  for (int i = 0; i < input.dependencyCount(); ++i) {
    std::span<const int> left = input.left(i);
    const int from = left.empty() ? -1 : ranks[left.front()];
    const bool oneClass = std::all_of(left.begin(), left.end(),
                                      [&](int a) { return ranks[a] == from; });
    for (int b : input.right(i)) {
      if (from == -1 || !oneClass || ranks[b] != from) entered[ranks[b]] = 1;
    }
  }
  return entered;
}

// The ranks of an input's attribute graph and its classes that no
// dependency enters (see enteredClasses), made when first asked for: linear
// in the dependencies' sides, which a question that needs neither is
// spared.
class Classes {
 public:
  explicit Classes(const Input& input) : input(input) {}
  Classes(const Classes&) = delete;
  Classes& operator=(const Classes&) = delete;

  const AttributeRanks& ranks() {
    make();
    return *made;
  }
  const std::vector<char>& entered() {
    make();
    return enteredByRank;
  }

 private:
  void make() {
    if (made) return;
    const DependencyIndex index(input);
    made.emplace(index, input.names().size());
    enteredByRank = enteredClasses(input, *made);
  }

  const Input& input;
  std::optional<AttributeRanks> made;
  std::vector<char> enteredByRank;
};

// Drops every component that lies inside another, and of equal ones all
// but the first. A component is compared only with those that hold its
// attribute held by the fewest, each of its attributes looked up in the
// other's sorted copy: O(|c| log |d|) a comparison, whatever the size of
// the larger component d.
void dropContained(std::vector<std::vector<int>>& components,
                   int attributeCount) {
  std::vector<std::vector<int>> holders(attributeCount);
  std::vector<std::vector<int>> sorted = components;
  for (int j = 0; j < static_cast<int>(components.size()); ++j) {
    for (int a : components[j]) holders[a].push_back(j);
    std::sort(sorted[j].begin(), sorted[j].end());
  }
  std::vector<char> dropped(components.size(), 0);
  for (int i = 0; i < static_cast<int>(components.size()); ++i) {
    const std::vector<int>& c = components[i];
    if (c.empty()) {
      dropped[i] = 1;
      continue;
    }
    int rarest = c.front();
    for (int a : c) {
      if (holders[a].size() < holders[rarest].size()) rarest = a;
    }
    for (int j : holders[rarest]) {
      if (j == i) continue;
      const std::vector<int>& d = sorted[j];
      if (d.size() < c.size() || (d.size() == c.size() && j > i)) continue;
      if (std::all_of(c.begin(), c.end(), [&](int a) {
            return std::binary_search(d.begin(), d.end(), a);
          })) {
        dropped[i] = 1;
        break;
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (dropped[i]) continue;
    if (kept != i) components[kept] = std::move(components[i]);
    ++kept;
  }
  components.resize(kept);
}

// The BCNF decomposition and the search among its choices; see
// decomposeBcnf.
class BcnfSearch {
 public:
  // The decompositions start from the components of starts; the search
  // spends budget, the split without search splitBudget. ranks must rank
  // the cover's attribute graph and outlive the search.
  BcnfSearch(const Input& input, std::span<const IdDependency> cover,
             std::vector<std::vector<int>> starts, Budget& budget,
             Budget& splitBudget, const AttributeRanks& ranks,
             const std::vector<char>& entered)
      : input(input),
        cover(cover),
        budget(budget),
        splitBudget(splitBudget),
        n(input.names().size()),
        starts(std::move(starts)),
        ranks(ranks),
        entered(entered),
        inClass(static_cast<std::size_t>(n), 0),
        closures(cover, n, &ranks),
        inR(n),
        inX(n),
        in1(n),
        in2(n),
        derivable(n, 0) {
    std::vector<int> onLeft(static_cast<std::size_t>(n), 0);
    for (const IdDependency& d : cover) {
      for (int a : d.right) derivable[a] = 1;
      for (int a : d.left) ++onLeft[a];
    }
    // Each left side listed under its attribute on the fewest left sides,
    // so that finding those inside a component costs what they touch.
    std::vector<int> rarest(cover.size(), -1);
    for (std::size_t k = 0; k < cover.size(); ++k) {
      for (int a : cover[k].left) {
        if (rarest[k] == -1 || onLeft[a] < onLeft[rarest[k]]) rarest[k] = a;
      }
      if (rarest[k] == -1) emptyLefts.push_back(static_cast<int>(k));
    }
    leftsUnder = Adjacency(n, [&](auto&& emit) {
      for (int k = 0; k < static_cast<int>(cover.size()); ++k) {
        if (rarest[k] != -1) emit(rarest[k], k);
      }
    });
  }

  BcnfSearch(const BcnfSearch&) = delete;
  BcnfSearch& operator=(const BcnfSearch&) = delete;

  // One decomposition: the choice of each split in the order the splits
  // are made, the first one past the end of choices; whether every split
  // was chosen within the budget.
  struct Run {
    std::vector<std::vector<int>> components;
    std::vector<int> alternatives;  // by split, the choices it had
    bool withinBudget = true;
    // Whether the split without search of what the budget left undecided
    // was made within its own budget; without it, no components.
    bool made = true;
    // Whether every start is in BCNF; empty when the budget left one
    // undecided and none was found not to be.
    std::optional<bool> startsInBcnf = true;
  };

  // Past the budget, settle splits what is undecided without search;
  // otherwise the run stops there.
  Run run(const std::vector<int>& choices, bool settle) {
    Run result;
    std::vector<std::vector<int>> stack(starts.rbegin(), starts.rend());
    // The stack holds the starts not yet taken up at its bottom.
    std::size_t startsLeft = starts.size();
    bool startViolated = false;
    bool startUndecided = false;
    while (!stack.empty()) {
      const bool start = stack.size() == startsLeft;
      if (start) --startsLeft;
      std::vector<int> r = std::move(stack.back());
      stack.pop_back();
      bool undecided = false;
      const std::vector<std::vector<int>> left =
          budget.spent() ? std::vector<std::vector<int>>{}
                         : violations(r, undecided);
      if (budget.spent() || undecided) {
        // What the budget left undecided is split without search.
        result.withinBudget = false;
        startUndecided |= start;
        if (!settle) break;
        if (!peel(std::move(r), result.components)) {
          result.made = false;
          break;
        }
        continue;
      }
      startViolated |= start && !left.empty();
      if (left.empty()) {
        result.components.push_back(std::move(r));
        continue;
      }
      const int k = static_cast<int>(result.alternatives.size());
      result.alternatives.push_back(static_cast<int>(left.size()));
      int pick = k < static_cast<int>(choices.size()) ? choices[k] : 0;
      if (pick >= static_cast<int>(left.size())) pick = 0;
      std::vector<int> r1, r2;
      splitBy(r, left[pick], r1, r2);
      stack.push_back(std::move(r2));
      stack.push_back(std::move(r1));
    }
    if (startViolated) {
      result.startsInBcnf = false;
    } else if (startUndecided || !stack.empty()) {
      result.startsInBcnf.reset();
    }
    if (!result.made) {
      result.components.clear();
    } else if (stack.empty()) {
      dropContained(result.components, n);
    }
    return result;
  }

  // How many of the input's dependencies components lose, or -1 when the
  // budget does not cover the test.
  int lostBy(const std::vector<std::vector<int>>& components) {
    if (!budget.spend(static_cast<std::uint64_t>(input.dependencyCount()) *
                          (components.size() + 1) +
                      1)) {
      return -1;
    }
    const Input p = proposalInput(input, components);
    ProjectedClosure test(p);
    return static_cast<int>(lostDependencies(test).size());
  }

 private:
  // A closure the budget pays for, one unit per step it takes (an
  // attribute taken up or a dependency looked at), per attribute of start
  // and of within, and one more; undecided is set once it is spent.
  const Marks& close(std::span<const int> start, std::span<const int> within,
                     bool& undecided) {
    const Marks& c = closures.close(start, within);
    if (!budget.spend(closures.work() + start.size() + within.size() + 1)) {
      undecided = true;
    }
    return c;
  }

  // The attributes of r but a and b.
  static std::vector<int> without(const std::vector<int>& r, int a,
                                  int b = -1) {
    std::vector<int> rest;
    for (int c : r) {
      if (c != a && c != b) rest.push_back(c);
    }
    return rest;
  }

  // r split by x: the closure of x in r, and x with the rest of r. The
  // closure is charged, but made past the budget too: the run stops at the
  // next choice.
  void splitBy(const std::vector<int>& r, const std::vector<int>& x,
               std::vector<int>& r1, std::vector<int>& r2) {
    const Marks& c = closures.close(x, r);
    budget.spend(closures.work() + 1);
    inX.clear();
    for (int a : x) inX.set(a);
    for (int a : r) {
      if (c.has(a)) r1.push_back(a);
      if (!c.has(a) || inX.has(a)) r2.push_back(a);
    }
  }

  // Counts the attributes of r by class into inClass, or with by -1 takes
  // them out again.
  void countClasses(const std::vector<int>& r, int by) {
    for (int a : r) inClass[ranks[a]] += by;
  }

  // Whether r less a cannot derive a, r counted into inClass: a is the only
  // attribute of r in its class, and that is a source class.
  bool alone(int a) const {
    return !entered[ranks[a]] && inClass[ranks[a]] == 1;
  }

  // Whether the closure of start holds a, charged to the split's budget;
  // false also once that is spent, and then out is set.
  bool splitDerives(const std::vector<int>& start, int a, bool& out) {
    const int target[] = {a};
    const bool held = closures.close(start, target).has(a);
    if (!splitBudget.spend(closures.work() + start.size() + 2)) out = true;
    return held && !out;
  }

  // Two attributes A, B of r with A in the closure of r less A and B, as
  // {A, B}; none when there are none, and then r is in BCNF: a violation
  // X -> A, with B outside the closure of X, gives such a pair. None too
  // when the split's budget ran out, and then out is set.
  std::optional<std::pair<int, int>> pairIn(const std::vector<int>& r,
                                            bool& out) {
    countClasses(r, 1);
    std::optional<std::pair<int, int>> pair;
    for (int a : r) {
      if (!derivable[a] || alone(a) || !splitDerives(without(r, a), a, out)) {
        if (out) break;
        continue;
      }
      for (int b : r) {
        if (b != a && splitDerives(without(r, a, b), a, out)) {
          pair = std::make_pair(a, b);
          break;
        }
        if (out) break;
      }
      if (pair || out) break;
    }
    countClasses(r, -1);
    if (out) return std::nullopt;
    return pair;
  }

  // Splits r without search, in polynomial time, into components in BCNF
  // whose join is lossless: Y shrinks from r, losing B, while a pair A, B
  // of it has A in the closure of the rest of Y; then Y has no such pair
  // and is in BCNF, its last A is in the closure of the rest of Y, and r
  // less A, which with Y joins into r losslessly, is split the same way.
  // At most |r| components of at most |r|^2 pairs each, each pair tried for
  // every attribute dropped: |r|^4 closures, charged to the split's budget.
  // False when that ran out first.
  bool peel(std::vector<int> r, std::vector<std::vector<int>>& components) {
    bool out = false;
    for (;;) {
      std::vector<int> y = r;
      int last = -1;
      while (const std::optional<std::pair<int, int>> ab = pairIn(y, out)) {
        last = ab->first;
        y = without(y, ab->second);
      }
      if (out) return false;
      components.push_back(std::move(y));
      if (last == -1) return true;
      r = without(r, last);
    }
  }

  // Left sides X of dependencies X -> A of r's projection, A outside X and
  // X not a superkey of r, best first; none when r is in BCNF, and then
  // undecided tells whether the budget ran out before that was proven.
  // The left sides of the cover are tried first; then whether some pair
  // A, B has A in the closure of r less both (if none, r is in BCNF) and B
  // not (then that rest, reduced while it still determines A, violates);
  // then every subset of r that is not a superkey, smallest first.
  std::vector<std::vector<int>> violations(const std::vector<int>& r,
                                           bool& undecided) {
    if (r.size() < 2) return {};
    if (!budget.spend(r.size())) {
      undecided = true;
      return {};
    }
    inR.clear();
    for (int a : r) inR.set(a);
    rLimit = closures.highestRank(r);
    if (r.size() == 2) {
      // A single attribute determining the other is a key: only nothing
      // can break BCNF.
      if (violates(r, {}, undecided) && !undecided) return {{}};
      return {};
    }
    struct Candidate {
      int broken;
      std::vector<int> left;
    };
    std::vector<Candidate> found;
    std::map<std::vector<int>, int> seen;
    // The cover's left sides inside r, each once, in the cover's order: a
    // unit for each looked at and for each of its attributes.
    inside.assign(emptyLefts.begin(), emptyLefts.end());
    for (int a : r) {
      for (int k : leftsUnder[a]) {
        const std::vector<int>& x = cover[k].left;
        if (!budget.spend(x.size() + 1)) {
          undecided = true;
          return {};
        }
        if (holdsAll(inR, x)) inside.push_back(k);
      }
    }
    std::sort(inside.begin(), inside.end());
    for (int k : inside) {
      const std::vector<int>& x = cover[k].left;
      std::vector<int> sorted = x;
      std::sort(sorted.begin(), sorted.end());
      if (!seen.emplace(std::move(sorted), k).second) continue;
      if (violates(r, x, undecided)) {
        // A unit per dependency weighed.
        if (!budget.spend(inside.size() + 1)) {
          undecided = true;
          return {};
        }
        found.push_back(Candidate{broken(r, x), x});
      }
      if (undecided) return {};
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& p, const Candidate& q) {
                       return p.broken < q.broken;
                     });
    std::vector<std::vector<int>> lefts;
    for (Candidate& c : found) {
      if (static_cast<int>(lefts.size()) == kMostChoices) break;
      lefts.push_back(std::move(c.left));
    }
    if (lefts.empty()) {
      std::optional<std::vector<int>> x = searchViolation(r, undecided);
      if (undecided) return {};
      if (x) lefts.push_back(std::move(*x));
    }
    return lefts;
  }

  // Whether x, inside r, determines in r more than x and less than r.
  // r must be marked in inR, and rLimit its highest rank.
  bool violates(const std::vector<int>& r, std::span<const int> x,
                bool& undecided) {
    const std::size_t inside = closures.countInside(x, inR, r.size(), rLimit);
    if (!budget.spend(closures.work() + 1)) undecided = true;
    return inside != x.size() && inside != r.size();
  }

  // The cover's dependencies lying in r (their left side and one right
  // attribute) that lie in neither part of the split of r by x; inside
  // must list those with their left side in r.
  int broken(const std::vector<int>& r, const std::vector<int>& x) {
    std::vector<int> r1, r2;
    splitBy(r, x, r1, r2);
    in1.clear();
    in2.clear();
    for (int a : r1) in1.set(a);
    for (int a : r2) in2.set(a);
    int count = 0;
    for (int k : inside) {
      const IdDependency& d = cover[k];
      const bool left1 = holdsAll(in1, d.left);
      const bool left2 = holdsAll(in2, d.left);
      for (int a : d.right) {
        if (!inR.has(a)) continue;
        if (!(left1 && in1.has(a)) && !(left2 && in2.has(a))) ++count;
      }
    }
    return count;
  }

  // A left side that breaks BCNF in r when no left side of the cover does,
  // or none when r is in BCNF or the budget ran out (and then undecided is
  // set).
  std::optional<std::vector<int>> searchViolation(const std::vector<int>& r,
                                                  bool& undecided) {
    countClasses(r, 1);
    std::optional<std::vector<int>> x = searchCounted(r, undecided);
    countClasses(r, -1);
    return x;
  }

  // The same, r counted into inClass.
  std::optional<std::vector<int>> searchCounted(const std::vector<int>& r,
                                                bool& undecided) {
    bool anyPair = false;
    for (int a : r) {
      if (!derivable[a] || alone(a)) continue;
      const int target[] = {a};
      const bool determined = close(without(r, a), target, undecided).has(a);
      if (undecided) return std::nullopt;
      if (!determined) continue;
      for (int b : r) {
        if (b == a) continue;
        std::vector<int> rest = without(r, a, b);
        const int targets[] = {a, b};
        const Marks& c = close(rest, targets, undecided);
        if (undecided) return std::nullopt;
        if (!c.has(a)) continue;
        anyPair = true;
        if (c.has(b)) continue;
        // Drop what a does not need, first to last.
        for (std::size_t k = 0; k < rest.size();) {
          std::vector<int> fewer = rest;
          fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(k));
          const bool still = close(fewer, target, undecided).has(a);
          if (undecided) return std::nullopt;
          if (still) {
            rest = std::move(fewer);
          } else {
            ++k;
          }
        }
        return rest;
      }
    }
    if (!anyPair) return std::nullopt;
    // Every subset of r, each once, extended only by attributes after its
    // last, and not past a superkey, whose supersets are superkeys too.
    std::vector<std::vector<int>> level{{}};
    while (!level.empty()) {
      std::vector<std::vector<int>> next;
      for (const std::vector<int>& x : level) {
        const std::size_t from =
            x.empty()
                ? 0
                : static_cast<std::size_t>(
                      std::find(r.begin(), r.end(), x.back()) - r.begin()) +
                      1;
        for (std::size_t k = from; k < r.size(); ++k) {
          std::vector<int> y = x;
          y.push_back(r[k]);
          const Marks& c = close(y, r, undecided);
          if (undecided) return std::nullopt;
          std::size_t inside = 0;
          for (int a : r) inside += c.has(a);
          if (inside == r.size()) continue;
          if (inside != y.size()) return y;
          next.push_back(std::move(y));
        }
      }
      level = std::move(next);
    }
    return std::nullopt;
  }

  const Input& input;
  std::span<const IdDependency> cover;
  Budget& budget;
  Budget& splitBudget;
  int n;
  std::vector<std::vector<int>> starts;
  const AttributeRanks& ranks;
  const std::vector<char>& entered;  // by rank, see enteredClasses
  std::vector<int> inClass;          // by rank, how many attributes of r it has
  Closures closures;
  Marks inR;
  int rLimit = 0;  // the highest rank in r
  Marks inX;
  Marks in1;
  Marks in2;
  std::vector<char> derivable;
  Adjacency leftsUnder;         // attribute to the left sides listed there
  std::vector<int> emptyLefts;  // the cover's empty left sides
  std::vector<int> inside;      // the cover's left sides inside r
};

}  // namespace

std::vector<int> namedAttributes(const Input& input) {
  std::vector<char> seen(input.names().size(), 0);
  std::vector<int> order;
  auto place = [&](std::span<const int> attributes) {
    for (int a : attributes) {
      if (!seen[a]) {
        seen[a] = 1;
        order.push_back(a);
      }
    }
  };
  for (int j = 0; j < input.componentCount(); ++j) place(input.component(j));
  for (int i = 0; i < input.dependencyCount(); ++i) {
    place(input.left(i));
    place(input.right(i));
  }
  return order;
}

namespace {

Proposal synthesize(const Input& input, std::span<const IdDependency> cover,
                    Classes& classes) {
  const int n = input.names().size();
  const std::vector<int> universe = namedAttributes(input);
  std::vector<int> position(n, -1);
  for (int p = 0; p < static_cast<int>(universe.size()); ++p) {
    position[universe[p]] = p;
  }

  Proposal proposal;
  std::vector<std::vector<int>>& components = proposal.components;
  std::map<std::vector<int>, int> byLeft;
  for (const IdDependency& d : cover) {
    std::vector<int> left = d.left;
    std::sort(left.begin(), left.end());
    const auto [at, added] =
        byLeft.emplace(std::move(left), static_cast<int>(components.size()));
    if (added) components.push_back(d.left);
    std::vector<int>& c = components[at->second];
    c.insert(c.end(), d.right.begin(), d.right.end());
  }
  for (std::vector<int>& c : components) {
    std::sort(c.begin(), c.end(),
              [&](int a, int b) { return position[a] < position[b]; });
    c.erase(std::unique(c.begin(), c.end()), c.end());
  }

  // Every key holds an attribute of each source class, so only a component
  // that does can hold a key; the classes are made only for a second try.
  Marks source(n);  // the ranks of those classes
  std::size_t sources = 0;
  Marks hit(n);
  bool classed = false;
  auto markSources = [&] {
    if (classed) return;
    classed = true;
    for (int a : universe) {
      const int r = classes.ranks()[a];
      if (!classes.entered()[r] && source.add(r)) ++sources;
    }
  };
  auto holdsEverySource = [&](std::span<const int> c) {
    markSources();
    hit.clear();
    std::size_t held = 0;
    for (int a : c) {
      const int r = classes.ranks()[a];
      if (source.has(r) && hit.add(r)) ++held;
    }
    return held == sources;
  };
  Closures closures(cover, n);
  bool tried = false;
  const bool keyHeld = std::any_of(
      components.begin(), components.end(), [&](const std::vector<int>& c) {
        if (tried && !holdsEverySource(c)) return false;
        tried = true;
        return holdsAll(closures.close(c, universe), universe);
      });
  if (!keyHeld && !universe.empty()) {
    // A candidate key: every attribute that nothing derives, then in order
    // each attribute that the key does not determine yet, in one growing
    // closure; of the latter, latest first, those that the rest of the key
    // determines are dropped. One that is the key's only attribute of its
    // class that nothing enters stays without a closure.
    std::vector<int> key;
    std::vector<char> derived(static_cast<std::size_t>(n), 0);
    for (const IdDependency& d : cover) {
      for (int a : d.right) derived[a] = 1;
    }
    for (int a : universe) {
      if (!derived[a]) key.push_back(a);
    }
    std::vector<int> added;
    FdClosure grown(cover, n);
    grown.close(key);
    for (int a : universe) {
      if (grown.holds(a)) continue;
      key.push_back(a);
      added.push_back(a);
      grown.extend(a);
    }
    markSources();
    const AttributeRanks& ranks = classes.ranks();
    Closures ranked(cover, n, &ranks);
    Marks inC(n);
    for (int a : key) inC.set(a);
    std::vector<int> perSource(static_cast<std::size_t>(n), 0);  // by rank
    for (int a : key) ++perSource[ranks[a]];
    std::vector<int> rest;
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      const int r = ranks[*it];
      if (source.has(r) && perSource[r] == 1) continue;
      rest.clear();
      for (int a : key) {
        if (inC.has(a) && a != *it) rest.push_back(a);
      }
      // The key less it determines all when it determines it.
      const int target[] = {*it};
      if (ranked.close(rest, target).has(*it)) {
        inC.unset(*it);
        --perSource[r];
      }
    }
    std::vector<int> kept;
    for (int a : universe) {
      if (inC.has(a)) kept.push_back(a);
    }
    components.push_back(std::move(kept));
  }
  dropContained(components, n);
  return proposal;
}

}  // namespace

Proposal synthesize3nf(const Input& input,
                       std::span<const IdDependency> cover) {
  Classes classes(input);
  return synthesize(input, cover, classes);
}

Proposal decomposeBcnf(const Input& input, std::span<const IdDependency> cover,
                       Budget& budget, std::uint64_t splitUnits) {
  // The cover's attribute graph has no edge that the input's lacks a path
  // for, so the input's ranks rank it too.
  Classes classes(input);
  std::vector<std::vector<int>> starts =
      synthesize(input, cover, classes).components;
  Budget splitBudget(splitUnits);
  BcnfSearch search(input, cover, std::move(starts), budget, splitBudget,
                    classes.ranks(), classes.entered());
  BcnfSearch::Run best = search.run({}, true);
  Proposal proposal;
  proposal.synthesisInBcnf = best.startsInBcnf;
  auto finish = [&](bool complete) {
    proposal.components = std::move(best.components);
    proposal.searchComplete = complete;
    proposal.made = best.made;
    return std::move(proposal);
  };
  if (!best.withinBudget) return finish(false);
  const bool anyChoice =
      std::any_of(best.alternatives.begin(), best.alternatives.end(),
                  [](int k) { return k > 1; });
  if (!anyChoice) return finish(true);
  int bestLost = search.lostBy(best.components);
  if (bestLost < 0) return finish(false);
  // Each pass changes one choice of the best decomposition, in the order
  // of its splits; a change that loses fewer is kept and starts a new pass.
  std::vector<int> bestChoices;
  bool improved = true;
  while (improved && bestLost > 0) {
    improved = false;
    for (std::size_t k = 0; k < best.alternatives.size() && !improved; ++k) {
      const int current = k < bestChoices.size() ? bestChoices[k] : 0;
      for (int alt = 0; alt < best.alternatives[k] && !improved; ++alt) {
        if (alt == current) continue;
        std::vector<int> choices(
            bestChoices.begin(),
            bestChoices.begin() +
                static_cast<std::ptrdiff_t>(std::min(k, bestChoices.size())));
        choices.resize(k, 0);
        choices.push_back(alt);
        BcnfSearch::Run tried = search.run(choices, false);
        if (!tried.withinBudget) return finish(false);
        const int lost = search.lostBy(tried.components);
        if (lost < 0) return finish(false);
        if (lost < bestLost) {
          best = std::move(tried);
          bestChoices = std::move(choices);
          bestLost = lost;
          improved = true;
        }
      }
    }
  }
  return finish(true);
}

Input proposalInput(const Input& input,
                    const std::vector<std::vector<int>>& components) {
  Input p(input.names().key());
  for (int a = 0; a < input.names().size(); ++a) {
    const int id = p.names().intern(input.names().name(a));
    assert(id == a);
    static_cast<void>(id);
  }
  std::size_t line = 1;
  for (const std::vector<int>& c : components) {
    p.addComponent(c, SourceLine{line, 0, 0, 0});
    ++line;
  }
  for (int i = 0; i < input.dependencyCount(); ++i) {
    p.addDependency(input.left(i), input.right(i), input.dependencyLine(i));
  }
  return p;
}

std::vector<std::vector<int>> readComponents(const Input& input) {
  std::vector<std::vector<int>> components;
  for (int j = 0; j < input.componentCount(); ++j) {
    std::span<const int> c = input.component(j);
    components.emplace_back(c.begin(), c.end());
  }
  return components;
}

DecompositionVerdicts judgeDecomposition(
    const Input& input, const std::vector<std::vector<int>>& components) {
  DecompositionVerdicts v;
  v.components = static_cast<int>(components.size());
  const Input p = proposalInput(input, components);
  ProjectedClosure test(p);
  v.lost = lostDependencies(test);
  v.lossless = Chase(test).lossless();
  return v;
}

namespace {

// Whether every dependency of cover has its left side and its right side in
// one of components, each dependency looked for among the components
// holding its attribute held by the fewest, by binary search in each; false
// when one is not found there, or when kMostLooks looks at components in
// all do not settle it. Then every dependency that cover implies is
// preserved. A synthesis makes a component of each dependency of cover, but
// one attribute may lie in thousands of them: the one sought may be any.
bool coverHeld(std::span<const IdDependency> cover,
               const std::vector<std::vector<int>>& components,
               int attributeCount) {
  constexpr std::size_t kMostLooks = std::size_t{1} << 24;
  std::size_t looks = 0;
  std::vector<std::vector<int>> holders(
      static_cast<std::size_t>(attributeCount));
  std::vector<std::vector<int>> sorted = components;
  for (int j = 0; j < static_cast<int>(sorted.size()); ++j) {
    std::sort(sorted[j].begin(), sorted[j].end());
    for (int a : sorted[j]) holders[a].push_back(j);
  }
  auto in = [](const std::vector<int>& c, const std::vector<int>& side) {
    return std::all_of(side.begin(), side.end(), [&](int a) {
      return std::binary_search(c.begin(), c.end(), a);
    });
  };
  for (const IdDependency& d : cover) {
    int rarest = -1;
    for (const std::vector<int>* side : {&d.left, &d.right}) {
      for (int a : *side) {
        if (rarest == -1 || holders[a].size() < holders[rarest].size()) {
          rarest = a;
        }
      }
    }
    if (rarest == -1) continue;
    bool held = false;
    const std::vector<int>& js = holders[rarest];
    for (std::size_t k = 0; k < js.size() && !held; ++k) {
      if (++looks > kMostLooks) return false;
      const std::vector<int>& c = sorted[js[k]];
      held = in(c, d.left) && in(c, d.right);
    }
    if (!held) return false;
  }
  return true;
}

// The verdicts of a proposal made from cover, a minimal cover of input's
// dependencies: every proposal joins losslessly by its construction, and
// loses nothing when every dependency of cover lies in a component; only
// otherwise is the preservation test run.
DecompositionVerdicts judgeProposal(
    const Input& input, std::span<const IdDependency> cover,
    const std::vector<std::vector<int>>& components) {
  DecompositionVerdicts v;
  v.components = static_cast<int>(components.size());
  v.lossless = !components.empty();
  if (!coverHeld(cover, components, input.names().size())) {
    const Input p = proposalInput(input, components);
    ProjectedClosure test(p);
    v.lost = lostDependencies(test);
  }
  return v;
}

}  // namespace

LowestForm lowestOf(std::span<const ComponentDesign> designs) {
  // The lowest decided form, and the lowest proven bound of the others.
  std::optional<NormalForm> decided;
  std::optional<NormalForm> bound;
  for (const ComponentDesign& d : designs) {
    if (d.form) {
      decided = decided ? std::min(*decided, *d.form) : *d.form;
    } else {
      bound = bound ? std::min(*bound, d.atLeast) : d.atLeast;
    }
  }
  LowestForm lowest;
  if (!bound || (decided && *decided <= *bound)) {
    lowest.form = decided;
  } else {
    lowest.decided = false;
    lowest.atLeast = *bound;
  }
  return lowest;
}

DesignProposals proposeDesigns(const Input& input, const Design& design,
                               std::uint64_t budgetUnits) {
  std::vector<int> lost;
  bool lossless = false;
  {
    ProjectedClosure test(input);
    lost = lostDependencies(test);
  }
  {
    ProjectedClosure test(input);
    lossless = Chase(test).lossless();
  }
  return proposeDesigns(input, design, lost, lossless, budgetUnits);
}

DesignProposals proposeDesigns(const Input& input, const Design& design,
                               std::span<const int> readLost, bool readLossless,
                               std::uint64_t budgetUnits) {
  const std::vector<IdDependency>& cover = design.cover;
  DesignProposals d;
  d.read.components = input.componentCount();
  d.read.lost.assign(readLost.begin(), readLost.end());
  d.read.lossless = readLossless;
  d.read.lowest = lowestOf(design.components);
  d.synthesis = synthesize3nf(input, cover);
  d.synthesisVerdicts = judgeProposal(input, cover, d.synthesis.components);
  Budget budget(budgetUnits);
  d.bcnf = decomposeBcnf(input, cover, budget, budgetUnits);
  if (d.bcnf.made) {
    d.bcnfVerdicts = judgeProposal(input, cover, d.bcnf.components);
  }
  if (!d.synthesis.components.empty()) {
    LowestForm& synthesis = d.synthesisVerdicts.lowest;
    if (d.bcnf.synthesisInBcnf) {
      synthesis.form =
          *d.bcnf.synthesisInBcnf ? NormalForm::bcnf : NormalForm::third;
    } else {
      synthesis.decided = false;
      synthesis.atLeast = NormalForm::third;
    }
    if (d.bcnf.made) d.bcnfVerdicts.lowest.form = NormalForm::bcnf;
  }
  return d;
}
