/*
 * Answers questions about functional dependencies and joins by following the textbook definitions
 * directly, with plain nested loops. Losslessness is reached by two routes: an attribute closure,
 * for exactly two components, and a chase over a tableau, for a list of them. The chase passes its
 * finished tableau on to a search for all-zero rows, and the yes-or-no answer rests on whether
 * that search finds one. The remaining functions check, project and join concrete relations held
 * as lists of rows.
 */
#include "tests/join_oracle.h"

#include <algorithm>
#include <set>

// The result is sorted and free of duplicates because it is copied from a set;
// losslessByDefinition relies on that order for its binary search. A dependency with an empty left
// side applies at once.
Names closureByDefinition(const Names& x, const std::vector<Fd>& f) {
  std::set<std::string> c(x.begin(), x.end());
  for (bool grew = true; grew;) {
    grew = false;
    for (const Fd& d : f) {
      bool applies =
          std::all_of(d.first.begin(), d.first.end(),
                      [&](const std::string& a) { return c.count(a); });
      if (!applies) continue;
      for (const std::string& b : d.second) grew |= c.insert(b).second;
    }
  }
  return Names(c.begin(), c.end());
}

// With r1 = {A, B}, r2 = {B, C} and B -> C, the common names are {B}, their closure is {B, C}, and
// r2 lies within it, so the answer is true.
bool losslessByDefinition(const Names& r1, const Names& r2,
                          const std::vector<Fd>& f) {
  Names common;
  for (const std::string& a : r1) {
    if (std::find(r2.begin(), r2.end(), a) != r2.end()) common.push_back(a);
  }
  const Names c = closureByDefinition(common, f);
  auto within = [&](const Names& r) {
    return std::all_of(r.begin(), r.end(), [&](const std::string& a) {
      return std::binary_search(c.begin(), c.end(), a);
    });
  };
  return within(r1) || within(r2);
}

Relation tableauByChase(const std::vector<Names>& components,
                        const std::vector<Fd>& f) {
  std::set<std::string> names;
  for (const Names& r : components) names.insert(r.begin(), r.end());
  for (const Fd& d : f) {
    names.insert(d.first.begin(), d.first.end());
    names.insert(d.second.begin(), d.second.end());
  }
  // Symbol 0 is distinguished; every other cell starts with its own.
  Relation t;
  // Starting at 1 keeps 0 the smallest symbol, so a merge below can never replace a distinguished
  // cell.
  int fresh = 1;
  for (const Names& r : components) {
    Row row;
    for (const std::string& a : names) {
      row[a] = std::find(r.begin(), r.end(), a) != r.end() ? 0 : fresh++;
    }
    t.push_back(row);
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const Fd& d : f) {
      for (Row& s : t) {
        for (Row& u : t) {
          bool agree = true;
          for (const std::string& a : d.first) agree &= s[a] == u[a];
          if (!agree) continue;
          for (const std::string& b : d.second) {
            // Both values are copied first, since s and u refer to rows the loop rewrites. Each
            // merge removes one symbol from a column, so the chase ends.
            if (s[b] == u[b]) continue;
            // The larger symbol becomes the smaller one everywhere in b.
            const int from = std::max(s[b], u[b]), to = std::min(s[b], u[b]);
            for (Row& w : t) {
              if (w[b] == from) w[b] = to;
            }
            changed = true;
          }
        }
      }
    }
  }
  // Each symbol but 0 is renamed, column by column, one more than the
  // first row that holds it.
  for (const std::string& a : names) {
    // The insert keeps the first row seen for a symbol: a column 0, 5, 5, 7 becomes 0, 2, 2, 4.
    std::map<int, int> renamed;
    for (std::size_t r = 0; r < t.size(); ++r) {
      const int v = t[r][a];
      if (v != 0) renamed.insert({v, static_cast<int>(r) + 1});
    }
    for (Row& row : t) {
      if (row[a] != 0) row[a] = renamed.at(row[a]);
    }
  }
  return t;
}

std::vector<int> wholeRowsByChase(const std::vector<Names>& components,
                                  const std::vector<Fd>& f) {
  // Names found only in f are left out: no component holds them, so their columns never contain 0.
  std::set<std::string> universe;
  for (const Names& r : components) universe.insert(r.begin(), r.end());
  const Relation t = tableauByChase(components, f);
  std::vector<int> whole;
  for (std::size_t r = 0; r < t.size(); ++r) {
    if (std::all_of(universe.begin(), universe.end(),
                    [&](const std::string& a) { return t[r].at(a) == 0; })) {
      whole.push_back(static_cast<int>(r));
    }
  }
  return whole;
}

bool losslessByChase(const std::vector<Names>& components,
                     const std::vector<Fd>& f) {
  return !wholeRowsByChase(components, f).empty();
}

bool satisfies(const Relation& r, const std::vector<Fd>& f) {
  auto agree = [](const Row& s, const Row& t, const Names& names) {
    return std::all_of(names.begin(), names.end(), [&](const std::string& a) {
      return s.at(a) == t.at(a);
    });
  };
  for (const Fd& d : f) {
    for (const Row& s : r) {
      for (const Row& t : r) {
        if (agree(s, t, d.first) && !agree(s, t, d.second)) return false;
      }
    }
  }
  return true;
}

// Rows that become equal after the cut are kept once.
Relation project(const Relation& r, const Names& names) {
  Relation out;
  for (const Row& row : r) {
    Row cut;
    for (const std::string& a : names) cut[a] = row.at(a);
    if (std::find(out.begin(), out.end(), cut) == out.end()) out.push_back(cut);
  }
  return out;
}

// Without shared names every pair agrees, which gives the Cartesian product.
Relation join(const Relation& r, const Relation& s) {
  Relation out;
  for (const Row& x : r) {
    for (const Row& y : s) {
      bool agree = true;
      for (const auto& [name, value] : x) {
        auto found = y.find(name);
        if (found != y.end() && found->second != value) agree = false;
      }
      if (!agree) continue;
      Row merged = x;
      merged.insert(y.begin(), y.end());
      if (std::find(out.begin(), out.end(), merged) == out.end()) {
        out.push_back(merged);
      }
    }
  }
  return out;
}
