/*
 * Builds the input texts that the benchmarks and the sweep feed to the tools: component lines of
 * comma-separated names, a blank line, then one dependency per line as left->right. Some
 * generators assemble numbered attributes into components and dependencies and hand them to a
 * shared renderer; the rest write their names straight to text or to a stream. The random ones
 * draw from one generator seeded by the caller, so the number and order of draws is part of the
 * result: adding or moving a draw changes everything after it. Several mix in dependencies that
 * follow from the others but fit in no single component.
 */
#include "bench/workloads.h"

#include <algorithm>
#include <vector>

namespace {

// A small, fully specified generator, so that every platform draws the
// same workloads.
class Rng {
 public:
  // The added 1 gives seed 0 the state 1; from a state of 0 the shifts in next() would return 0
  // for ever.
  explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // The product is only returned, not stored, so the state advances by the shifts alone.
    return state * 0x2545F4914F6CDD1Dull;
  }
  // n must be positive: 0 would divide by zero, and a negative n would be converted to a huge
  // unsigned divisor.
  int below(int n) { return static_cast<int>(next() % n); }

 private:
  std::uint64_t state;
};

using Ids = std::vector<int>;

// Attributes are numbers from 0; list() adds 1 when it prints them, so id 0 with prefix "a" reads
// a1.
struct Fd {
  Ids left;
  Ids right;
};

// k distinct values below n.
Ids distinct(Rng& rng, int k, int n) {
  Ids out;
  // Draws again on a repeat, so k must not exceed n or the loop never ends. The linear search is
  // meant for short lists.
  while (static_cast<int>(out.size()) < k) {
    int v = rng.below(n);
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
  return out;
}

std::string list(const Ids& ids, const std::string& prefix) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ',';
    text += prefix + std::to_string(ids[i] + 1);
  }
  return text;
}

// prefix followed by the decimal digits of i.
std::string named(const char* prefix, long i) {
  std::string name = prefix;
  name += std::to_string(i);
  return name;
}

std::string render(const std::vector<Ids>& components,
                   const std::vector<Fd>& dependencies,
                   const std::string& prefix) {
  std::string text;
  for (const Ids& c : components) text += list(c, prefix) + "\n";
  text += "\n";
  for (const Fd& d : dependencies) {
    text += list(d.left, prefix) + "->" + list(d.right, prefix) + "\n";
  }
  return text;
}

// Attributes of the closure of x under f beyond x, in the order found, up
// to the first `most` of them: the unmet left-side attributes of every
// dependency are counted down; uses[a] lists the dependencies with a on the
// left.
Ids gainedByClosure(const Ids& x, const std::vector<Fd>& f,
                    const std::vector<Ids>& uses, int n, std::size_t most) {
  std::vector<bool> in(n, false);
  Ids gained;
  // Counts per dependency the left attributes not yet reached. One with an empty left side would
  // never fire, as it is only looked at through uses.
  std::vector<int> unmet(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    unmet[i] = static_cast<int>(f[i].left.size());
  }
  Ids pending;
  for (int a : x) {
    // Marking on entry lets each attribute into pending once, even if x repeats it, so no count in
    // unmet is lowered twice for the same attribute.
    if (!in[a]) pending.push_back(a), in[a] = true;
  }
  while (!pending.empty()) {
    int a = pending.back();
    pending.pop_back();
    for (int i : uses[a]) {
      // A left side of two attributes goes 2, 1, 0 and fires on the second; until then the right
      // side is not yet implied.
      if (--unmet[i] > 0) continue;
      for (int b : f[i].right) {
        if (in[b]) continue;
        pending.push_back(b);
        in[b] = true;
        gained.push_back(b);
        // Tested after the push, so the early return needs most to be at least 1.
        if (gained.size() == most) return gained;
      }
    }
  }
  return gained;
}

bool insideOneComponent(const Ids& ids, const std::vector<Ids>& components) {
  return std::any_of(components.begin(), components.end(), [&](const Ids& c) {
    return std::all_of(ids.begin(), ids.end(), [&](int a) {
      return std::find(c.begin(), c.end(), a) != c.end();
    });
  });
}

// Dependencies implied by f that lie in no single component: a random left
// side whose closure reaches past it, and on the right one of the first
// attributes that its closure gains.
std::vector<Fd> implied(Rng& rng, const std::vector<Fd>& f,
                        const std::vector<Ids>& components, int count, int n,
                        int minLeft, int maxLeft) {
  std::vector<Ids> uses(n);
  for (std::size_t i = 0; i < f.size(); ++i) {
    for (int a : f[i].left) uses[a].push_back(static_cast<int>(i));
  }
  std::vector<Fd> out;
  // Ends only when count dependencies are found, so f must imply enough that cross component
  // borders. A count of 0 returns at once.
  while (static_cast<int>(out.size()) < count) {
    // Both bounds are included: 1 and 3 give 1 + below(3), a left side of 1 to 3 attributes.
    Ids x = distinct(rng, minLeft + rng.below(maxLeft - minLeft + 1), n);
    Ids gained = gainedByClosure(x, f, uses, n, 16);
    if (gained.empty()) continue;
    // Gained attributes are never in x, so the dependency is not trivial. The same one may still
    // be drawn twice.
    Fd d{x, {gained[rng.below(static_cast<int>(gained.size()))]}};
    Ids both = d.left;
    both.push_back(d.right[0]);
    if (!insideOneComponent(both, components)) out.push_back(d);
  }
  return out;
}

void shuffleIn(Rng& rng, std::vector<Fd>& into, const std::vector<Fd>& more) {
  into.insert(into.end(), more.begin(), more.end());
  // Shuffles the whole list, not just the added part, by swapping each place from the last down
  // with one at or before it.
  for (int i = static_cast<int>(into.size()) - 1; i > 0; --i) {
    std::swap(into[i], into[rng.below(i + 1)]);
  }
}

}  // namespace

std::string chainWorkload(int n) {
  std::vector<Ids> components;
  // Components run from the end of the chain to its start, against the order of the dependencies:
  // for n = 4, A3,A4 then A2,A3 then A1,A2.
  for (int i = n - 2; i >= 0; --i) components.push_back({i, i + 1});
  std::vector<Fd> dependencies;
  for (int i = 0; i + 1 < n; ++i) dependencies.push_back({{i}, {i + 1}});
  return render(components, dependencies, "A");
}

std::string randomWorkload(int n, int m, int k, std::uint64_t seed) {
  Rng rng(seed);
  std::vector<Ids> components;
  for (int j = 0; j < k; ++j) {
    // Components of 2n/k attributes give about two places per attribute: n = 40 and k = 4 make
    // four components of 20. The cap at n keeps distinct() from looping for ever when k is 1.
    components.push_back(distinct(rng, std::min(n, 2 * n / k), n));
  }
  std::vector<Fd> dependencies;
  for (int i = 0; i < m; ++i) {
    Ids left = distinct(rng, 1 + rng.below(3), n);
    // The right side is drawn apart from the left, so it may repeat a left attribute and make the
    // dependency trivial. Left sides of up to 3 need n to be at least 3.
    dependencies.push_back({left, {rng.below(n)}});
  }
  return render(components, dependencies, "a");
}

std::string synthesisWorkload(int n, int m, std::uint64_t seed, bool lostLast) {
  Rng rng(seed);
  std::vector<Fd> dependencies;
  std::vector<Ids> components;
  for (int i = 0; i < m; ++i) {
    // Two to four distinct attributes: the last becomes the right side, the others the left. The
    // same set is added as a component, so each of these dependencies lies inside one.
    Ids both = distinct(rng, 2 + rng.below(3), n);
    Fd d{Ids(both.begin(), both.end() - 1), {both.back()}};
    dependencies.push_back(d);
    components.push_back(both);
  }
  std::vector<Fd> extra =
      implied(rng, dependencies, components, m / 4, n, 1, 3);
  shuffleIn(rng, dependencies, extra);
  if (lostLast) {
    // Attribute n lies in no component.
    dependencies.push_back({{components[0][0], components[1][0]}, {n}});
  }
  return render(components, dependencies, "s");
}

std::string wideWorkload(int m, int impliedCount, std::uint64_t seed,
                         bool lostLast) {
  // No dependency has this column on its right when the last line is lost.
  const int kNeverDerived = 30;
  const int kColumns = 60;
  const int kComponents = 12;
  const int kWidth = 10;
  Rng rng(seed);
  // Component j holds columns 5j to 5j+9, around the table.
  std::vector<Ids> components;
  for (int j = 0; j < kComponents; ++j) {
    Ids c;
    // The remainder wraps the last component: j = 11 holds 55 to 59 and then 0 to 4. Each column
    // so lies in two components.
    for (int i = 0; i < kWidth; ++i) c.push_back((5 * j + i) % kColumns);
    components.push_back(c);
  }
  std::vector<Fd> dependencies;
  for (int i = 0; i < m; ++i) {
    int left = 2 + rng.below(4);
    Ids both;
    // Without implied dependencies the columns come from the whole table and may cross components.
    // Otherwise each dependency stays inside one component, and only those added later cross.
    if (impliedCount == 0) {
      both = distinct(rng, left + 1, kColumns);
    } else {
      const Ids& c = components[rng.below(kComponents)];
      for (int p : distinct(rng, left + 1, kWidth)) both.push_back(c[p]);
    }
    if (lostLast && both.back() == kNeverDerived) {
      // Takes back the count so that the draw is repeated and m dependencies still come out.
      --i;
      continue;
    }
    dependencies.push_back({Ids(both.begin(), both.end() - 1), {both.back()}});
  }
  if (impliedCount > 0) {
    std::vector<Fd> extra =
        implied(rng, dependencies, components, impliedCount, kColumns, 2, 5);
    shuffleIn(rng, dependencies, extra);
  }
  if (lostLast) {
    // Columns 0 and 45 lie in no component together.
    dependencies.push_back({{0, 45}, {kNeverDerived}});
  }
  return render(components, dependencies, "c");
}

std::string wideComponentsWorkload(int m, int impliedCount, bool lostLast,
                                   std::uint64_t seed) {
  const int kColumns = 300;
  const int kWidth = 200;
  // No dependency has this column on its right, so that the lost line
  // stays lost.
  const int kNeverDerived = 250;
  Rng rng(seed);
  // Component j holds columns 100j to 100j+199, around the table: any two
  // share 100 columns.
  std::vector<Ids> components;
  std::vector<std::vector<int>> holding(kColumns);  // column to components
  for (int j = 0; j < 3; ++j) {
    Ids c;
    for (int i = 0; i < kWidth; ++i) {
      c.push_back((100 * j + i) % kColumns);
      holding[c.back()].push_back(j);
    }
    components.push_back(c);
  }
  std::vector<Fd> dependencies;
  std::vector<std::vector<int>> uses(kColumns);
  while (static_cast<int>(dependencies.size()) < m) {
    int left = 2 + rng.below(4);
    const Ids& c = components[rng.below(3)];
    Ids both;
    for (int p : distinct(rng, left + 1, kWidth)) both.push_back(c[p]);
    if (both.back() == kNeverDerived) continue;
    for (std::size_t k = 0; k + 1 < both.size(); ++k) {
      // The size before the push is the index that this dependency is about to get, so this must
      // come before the push_back below.
      uses[both[k]].push_back(static_cast<int>(dependencies.size()));
    }
    dependencies.push_back({Ids(both.begin(), both.end() - 1), {both.back()}});
  }
  // X -> s and W -> b with s in W give X + (W - s) -> b.
  std::vector<Fd> extra;
  while (static_cast<int>(extra.size()) < impliedCount) {
    // References into dependencies stay valid here because only extra grows in this loop; the new
    // ones are merged afterwards.
    const Fd& first = dependencies[rng.below(m)];
    int s = first.right[0];
    if (uses[s].empty()) continue;
    const Fd& second =
        dependencies[uses[s][rng.below(static_cast<int>(uses[s].size()))]];
    // Composes two dependencies instead of computing a closure: {1,2}->3 and {3,4}->5 give
    // {1,2,4}->5.
    Fd d{first.left, second.right};
    for (int a : second.left) {
      if (a != s && std::find(d.left.begin(), d.left.end(), a) == d.left.end())
        d.left.push_back(a);
    }
    // Skips the result when its right side is already on the left, which would make it trivial.
    if (std::find(d.left.begin(), d.left.end(), d.right[0]) != d.left.end()) {
      continue;
    }
    Ids both = d.left;
    both.push_back(d.right[0]);
    if (!insideOneComponent(both, components)) extra.push_back(d);
  }
  shuffleIn(rng, dependencies, extra);
  if (lostLast) {
    // Columns 0 and 150 lie together only in component 0, column 250 not
    // in it.
    dependencies.push_back({{0, 150}, {kNeverDerived}});
  }
  return render(components, dependencies, "w");
}

std::string hubWorkload(int n, std::uint64_t seed) {
  Rng rng(seed);
  // Attribute 0 is id, attribute i is x_i.
  std::vector<Ids> components;
  for (int i = 1; i <= n; ++i) components.push_back({0, i, i + 1});
  std::vector<Fd> dependencies;
  for (int i = 1; i <= n; ++i) dependencies.push_back({{i}, {i + 1}});
  std::vector<Fd> extra;
  for (int k = 0; k < n; ++k) {
    int j = 2 + rng.below(99);
    // Keeps i + j within n + 1 when n is large enough; for a small n, i is 1 and the min below
    // cuts the target to the chain's end. With n = 10 and j = 50 the line is x1->x11, which the
    // chain implies.
    int i = 1 + rng.below(std::max(1, n + 1 - j));
    extra.push_back({{i}, {std::min(i + j, n + 1)}});
  }
  shuffleIn(rng, dependencies, extra);
  std::string text;
  for (const Ids& c : components) {
    // Written by hand because render() would number the ids one higher and has no name for id,
    // which is in every component but in no dependency.
    text += named("id,x", c[1]) + named(",x", c[2]) + "\n";
  }
  text += "\n";
  for (const Fd& d : dependencies) {
    text += named("x", d.left[0]) + named("->x", d.right[0]) + "\n";
  }
  return text;
}

// For n = 2 the components are a0,a1,p0 and a1,a2,p1, and the dependencies a0->a1, a0,s->p0,
// a1->a2, a1,s->p1 and a0->a2. The attribute s lies in no component, and the last line follows
// from the chain.
std::string cousinWorkload(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += named("a", i) + named(",a", i + 1) + named(",p", i) + "\n";
  }
  text += "\n";
  for (int i = 0; i < n; ++i) {
    text += named("a", i) + named("->a", i + 1) + "\n" + named("a", i) +
            named(",s->p", i) + "\n";
  }
  return text + named("a", 0) + named("->a", n) + "\n";
}

std::string cousinSharedWorkload(int n, int k, std::uint64_t seed) {
  Rng rng(seed);
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += named("a", i) + named(",a", i + 1) + named(",p", i) + "\n";
  }
  text += "\n";
  std::vector<std::string> left;
  for (int i = 0; i < n; ++i) {
    left.clear();
    left.push_back(named("a", i));
    for (int s = 1; s <= k; ++s) left.push_back(named("s", s));
    // Shuffles the left side anew on each line, so that a_i may stand anywhere among the k shared
    // attributes.
    for (std::size_t q = left.size(); q > 1; --q) {
      std::swap(left[q - 1], left[rng.below(static_cast<int>(q))]);
    }
    text += named("a", i) + named("->a", i + 1) + "\n";
    for (std::size_t q = 0; q < left.size(); ++q) {
      text += (q == 0 ? "" : ",") + left[q];
    }
    text += named("->p", i) + "\n";
  }
  return text + named("a", 0) + named("->a", n) + "\n";
}

std::string sharedStartWorkload(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += named("a", i) + named(",a", i + 1) + "\n" + named("a", i) +
            named(",s,p", i) + "\n";
  }
  text += "\n";
  for (int i = 0; i < n; ++i) {
    text += named("a", i) + named("->a", i + 1) + "\n" + named("a", i) +
            named(",s->p", i) + "\n";
  }
  // Follows from walking the chain from a0 to the last a but one and then using s there. Needs n
  // of at least 1, or the name would be p-1.
  return text + named("a", 0) + named(",s->p", n - 1) + "\n";
}

std::string deepChainWorkload(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += named("a", i) + named(",a", i + 1) + "\n";
  text += "\n";
  for (int i = 0; i < n; ++i) {
    text += named("a", i) + named("->a", i + 1) + "\n";
  }
  // Shortcuts to the end of the chain, each implied by it. The last one, from n - 1, repeats the
  // chain's own final step.
  for (int i = 0; i < n; ++i) text += named("a", i) + named("->a", n) + "\n";
  return text;
}

std::string chainAndOneWorkload(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += named("a", i) + named(",a", i + 1) + "\n";
  // z is a component by itself and is in no dependency; the second line break is the blank line
  // that ends the components.
  text += "z\n\n";
  for (int i = 0; i < n; ++i)
    text += named("a", i) + named("->a", i + 1) + "\n";
  return text;
}

std::string emptyLeftWorkload(int k, int m) {
  std::string text;
  for (int i = 0; i < k; ++i) text += named("c", i) + "\n";
  text += "\n";
  // Dependencies with nothing on the left, whose right sides lie in no component.
  for (int j = 0; j < m; ++j) text += named("->d", j) + "\n";
  return text;
}

std::string longLeftWorkload(int k, int m) {
  std::string text;
  std::string left;
  for (int i = 0; i < k; ++i) {
    text += named("x", i) + "\n";
    if (i > 0) left += ',';
    left += named("x", i);
  }
  text += "\n";
  // Repeats all k names on each of the m lines, so the text grows with k times m.
  for (int j = 0; j < m; ++j) text += left + named("->y", j) + "\n";
  return text;
}

std::string twoComponentsWorkload(int k, std::uint64_t seed) {
  Rng rng(seed);
  std::string text = "s";
  for (int i = 1; i <= k; ++i) text += named(",p", i);
  text += "\ns";
  for (int i = 1; i <= k; ++i) text += named(",q", i);
  text += "\n\n";
  std::vector<std::string> lines;
  for (int i = 1; i <= k; ++i) {
    lines.push_back(named("p", i) + "->s");
    lines.push_back(named("s->q", i));
    // Follows from the two lines before it through s, yet p and q are never in one component.
    lines.push_back(named("p", i) + named("->q", i));
  }
  for (int i = static_cast<int>(lines.size()) - 1; i > 0; --i) {
    std::swap(lines[i], lines[rng.below(i + 1)]);
  }
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

void manyLinesWorkload(long lines, std::uint64_t seed, std::ostream& out) {
  const int kAttributes = 5000;
  Rng rng(seed);
  for (int j = 0; j < 20; ++j) {
    out << list(distinct(rng, 5, kAttributes), "a") << "\n";
  }
  out << "\n";
  std::string line;
  for (long i = 0; i < lines; ++i) {
    line = list(distinct(rng, 2 + rng.below(2), kAttributes), "a");
    // Two or three attributes are drawn, so there is a comma to find; turning the last one into an
    // arrow makes the final attribute the right side, as in a5,a9->a2.
    std::string::size_type last = line.rfind(',');
    line.replace(last, 1, "->");
    out << line << "\n";
  }
}

void longLineWorkload(long bytes, std::ostream& out) {
  out << "a1,a2,a3\n\n";
  std::string line;
  // Stops at the first name that reaches the wanted size, so the line may run slightly over. Names
  // start again at a1 after a5000, and a long line repeats them.
  for (int i = 0; static_cast<long>(line.size()) < bytes; i = (i + 1) % 5000) {
    line += named("a", i + 1) + ",";
  }
  out << line << "->b\n";
}

std::string keyPairsWorkload(int n) {
  // Starts with one empty component, which the loop fills with all 2n attributes.
  std::vector<Ids> components{{}};
  std::vector<Fd> dependencies;
  for (int i = 0; i < n; ++i) {
    components[0].push_back(2 * i);
    components[0].push_back(2 * i + 1);
    // The two of a pair determine each other, so a key takes exactly one from each pair: n = 3
    // gives 8 keys, and the number doubles with each pair.
    dependencies.push_back({{2 * i}, {2 * i + 1}});
    dependencies.push_back({{2 * i + 1}, {2 * i}});
  }
  return render(components, dependencies, "P");
}

std::string wideRelationWorkload(int width, std::uint64_t seed) {
  Rng rng(seed);
  // A key of the first tenth; the rest in chains hanging off it, with a few
  // dependencies from two attributes of the chains, across them.
  const int key = std::max(1, width / 10);
  std::vector<Ids> components(1);
  for (int a = 0; a < width; ++a) components[0].push_back(a);
  std::vector<Fd> dependencies;
  for (int a = key; a < width; ++a) {
    // With width 100 the key is 0 to 9; 10 to 19 each hang off a random key attribute, and from 20
    // on each hangs off the one ten before it.
    const int from = a - key < key ? rng.below(key) : a - key;
    dependencies.push_back({{from}, {a}});
  }
  for (int k = 0; k < width / 5; ++k) {
    const Ids x = distinct(rng, 2, width);
    // Targets start past the key, so no key attribute is ever on a right side and the key stays
    // the only one. A target already on the left is dropped, not redrawn, so fewer than width / 5
    // may be added.
    const int to = key + rng.below(width - key);
    if (std::find(x.begin(), x.end(), to) == x.end()) {
      dependencies.push_back({x, {to}});
    }
  }
  return render(components, dependencies, "W");
}
