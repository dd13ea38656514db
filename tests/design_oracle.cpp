/*
 * Answers questions about keys and normal forms by brute force, so that tests have slow but simple
 * results to compare with. Attribute sets are bit masks in which id a is bit 1u << a, and r is the
 * set of attributes under study. The closure of a set is the base: keys, primes and form try
 * subsets of r with it, while sameInside, minimal and witness check a given answer and return an
 * empty string when it holds, or else the first failure found.
 */
#include "tests/design_oracle.h"

#include <cassert>

DesignOracle::DesignOracle(const Input& input) : n(input.names().size()) {
  // Sixteen attributes keep each walk over the subsets to at most 65536 steps.
  assert(n <= 16);
  for (int i = 0; i < input.dependencyCount(); ++i) {
    f.push_back({{input.left(i).begin(), input.left(i).end()},
                 {input.right(i).begin(), input.right(i).end()}});
  }
}

unsigned DesignOracle::maskOf(std::span<const int> ids) {
  unsigned m = 0;
  for (int a : ids) m |= 1u << a;
  return m;
}

unsigned DesignOracle::closureUnder(const std::vector<IdDependency>& g,
                                    unsigned x) const {
  // Passes repeat until one adds nothing, since a dependency may fire only after a later one. With
  // B->C listed before A->B, mask 1 grows to 3, then to 7, and a third pass ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const IdDependency& d : g) {
      const unsigned l = maskOf(d.left);
      const unsigned r = maskOf(d.right);
      if ((x & l) == l && (x | r) != x) {
        x |= r;
        grew = true;
      }
    }
  }
  return x;
}

std::vector<unsigned> DesignOracle::keys(unsigned r) const {
  std::vector<unsigned> out;
  for (unsigned s = 0; s <= everything(); ++s) {
    if ((s & r) != s || !superkey(s, r)) continue;
    bool minimalKey = true;
    // Dropping one attribute at a time is enough, because adding attributes to a superkey leaves
    // it one. t & -t is the lowest bit left: for s = 6 the sets tried are 4 and 2.
    for (unsigned t = s; t != 0; t &= t - 1) {
      if (superkey(s & ~(t & -t), r)) minimalKey = false;
    }
    if (minimalKey) out.push_back(s);
  }
  return out;
}

unsigned DesignOracle::primes(unsigned r) const {
  unsigned p = 0;
  for (unsigned k : keys(r)) p |= k;
  return p;
}

NormalForm DesignOracle::form(unsigned r) const {
  const unsigned prime = primes(r);
  const std::vector<unsigned> ks = keys(r);
  NormalForm best = NormalForm::bcnf;
  for (unsigned x = 0; x <= everything(); ++x) {
    if ((x & r) != x || superkey(x, r)) continue;
    const unsigned gained = closure(x) & r & ~x;
    if (gained == 0) continue;
    // One gained attribute outside all keys is enough to go below third.
    if ((gained & ~prime) == 0) {
      if (best > NormalForm::third) best = NormalForm::third;
      continue;
    }
    bool partOfKey = false;
    for (unsigned k : ks) partOfKey |= (x & k) == x && x != k;
    // With A->B and B->C, the key is A and B gains C without being part of it, which gives second.
    // First is the lowest form, so it needs no comparison.
    best = partOfKey ? NormalForm::first
                     : (best > NormalForm::second ? NormalForm::second : best);
  }
  return best;
}

std::string DesignOracle::sameInside(const std::vector<IdDependency>& g,
                                     unsigned r, bool impliedOnly) const {
  for (const IdDependency& d : g) {
    if (((maskOf(d.left) | maskOf(d.right)) & ~r) != 0) {
      return "a dependency reaches outside";
    }
  }
  for (unsigned x = 0; x <= everything(); ++x) {
    if ((x & r) != x) continue;
    const unsigned want = closure(x) & r;
    const unsigned got = closureUnder(g, x) & r;
    // With impliedOnly, g may lose dependencies but must not add new ones.
    if (impliedOnly ? (got & ~want) != 0 : got != want) {
      return "the closure of " + std::to_string(x) +
             " differs: " + std::to_string(got) + " for " +
             std::to_string(want);
    }
  }
  return "";
}

std::string DesignOracle::minimal(const std::vector<IdDependency>& g) const {
  auto implies = [&](const std::vector<IdDependency>& h,
                     const IdDependency& d) {
    const unsigned r = maskOf(d.right);
    return (closureUnder(h, maskOf(d.left)) & r) == r;
  };
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g[i].right.empty()) return "an empty right side";
    for (std::size_t k = 0; k < g[i].right.size(); ++k) {
      std::vector<IdDependency> h = g;
      // For a single right attribute this empties the side, so a wholly redundant dependency is
      // found too.
      h[i].right.erase(h[i].right.begin() + static_cast<std::ptrdiff_t>(k));
      const IdDependency dropped{g[i].left, {g[i].right[k]}};
      if (implies(h, dropped)) {
        return "right attribute " + std::to_string(g[i].right[k]) +
               " of dependency " + std::to_string(i) + " is extraneous";
      }
    }
    for (std::size_t k = 0; k < g[i].left.size(); ++k) {
      IdDependency smaller = g[i];
      smaller.left.erase(smaller.left.begin() + static_cast<std::ptrdiff_t>(k));
      // The full g is used here: with A->B and AB->C, A alone already reaches C, so B is
      // extraneous.
      if (implies(g, smaller)) {
        return "left attribute " + std::to_string(g[i].left[k]) +
               " of dependency " + std::to_string(i) + " is extraneous";
      }
    }
  }
  return "";
}

std::string DesignOracle::witness(const IdDependency& v, unsigned r,
                                  NormalForm below, bool verdict) const {
  if (v.right.size() != 1) return "not one right attribute";
  const unsigned x = maskOf(v.left);
  const unsigned a = maskOf(v.right);
  if (((x | a) & ~r) != 0) return "not inside";
  if ((x & a) != 0) return "trivial";
  if ((closure(x) & a) == 0) return "does not hold";
  if (superkey(x, r)) return "left side is a superkey";
  const bool prime = (primes(r) & a) != 0;
  switch (below) {
    case NormalForm::third:
      // Without verdict, any violation of BCNF will do here, prime or not.
      return prime || !verdict ? "" : "right side not prime for a 3NF verdict";
    case NormalForm::second:
      return prime ? "right side prime for a 2NF verdict" : "";
    case NormalForm::first: {
      if (prime) return "right side prime for a 1NF verdict";
      for (unsigned k : keys(r)) {
        if ((x & k) == x && x != k) return "";
      }
      return "left side is no proper part of a key";
    }
    case NormalForm::bcnf:
      break;
  }
  return "a witness for BCNF";
}
