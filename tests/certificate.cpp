#include "tests/certificate.h"

#include <iconv.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/split_lines.h"

namespace certificate {

namespace {

using json = nlohmann::json;
using Names = std::set<std::string>;

// A claim of the explanation that does not hold.
struct Fault {
  std::string what;
};

[[noreturn]] void fail(const std::string& what) { throw Fault{what}; }

// ---- The input, read by the plain rules of the file format.

// Whether the bytes are UTF-8 as RFC 3629 defines it: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool validUtf8(const std::string& s) {
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  auto in = [](unsigned b, unsigned low, unsigned high) {
    return b >= low && b <= high;
  };
  while (i < s.size()) {
    unsigned b = byte(i);
    std::size_t n = b < 0x80            ? 1
                    : in(b, 0xC2, 0xDF) ? 2
                    : in(b, 0xE0, 0xEF) ? 3
                    : in(b, 0xF0, 0xF4) ? 4
                                        : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if (!in(byte(i + k), 0x80, 0xBF)) return false;
    }
    if (n >= 3) {
      unsigned second = byte(i + 1);
      if (b == 0xE0 && second < 0xA0) return false;  // overlong
      if (b == 0xED && second > 0x9F) return false;  // surrogate
      if (b == 0xF0 && second < 0x90) return false;  // overlong
      if (b == 0xF4 && second > 0x8F) return false;  // beyond U+10FFFF
    }
    i += n;
  }
  return true;
}

// A name as JSON shows it: its bytes when they are UTF-8, otherwise the
// bytes read as ISO-8859-2, converted by the C library.
std::string shown(const std::string& name) {
  if (validUtf8(name)) return name;
  static const iconv_t converter = iconv_open("UTF-8", "ISO-8859-2");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    fail("the C library cannot convert ISO-8859-2");
  }
  std::string in = name;
  std::string out(4 * name.size(), '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t fromLeft = in.size(), toLeft = out.size();
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  if (iconv(converter, &from, &fromLeft, &to, &toLeft) ==
      static_cast<std::size_t>(-1)) {
    fail("the C library cannot convert a name from ISO-8859-2");
  }
  out.resize(out.size() - toLeft);
  return out;
}

// The names of an attribute list, as written: split at every comma, the
// item after a comma at the very end dropped.
std::vector<std::string> rawNames(const std::string& text) {
  std::vector<std::string> items(1);
  for (char c : text) {
    if (c == ',') {
      items.emplace_back();
    } else {
      items.back() += c;
    }
  }
  if (items.back().empty()) items.pop_back();
  return items;
}

// Shown names to the bytes they were read from; a shown name read from two
// different names makes the input ambiguous.
struct Shown {
  std::map<std::string, std::string> rawOf;
  bool distinct = true;

  Names namesOf(const std::string& text) {
    Names names;
    for (const std::string& raw : rawNames(text)) {
      auto [at, added] = rawOf.insert({shown(raw), raw});
      if (!added && at->second != raw) distinct = false;
      names.insert(at->first);
    }
    return names;
  }
};

struct Dependency {
  int line;
  Names left, right;
};

struct Component {
  int line;
  Names attributes;
};

struct Input {
  std::vector<Component> components;
  std::vector<Dependency> dependencies;  // repeats dropped, first line kept
  Names universe;
  bool distinct;  // no two names are shown alike
};

// The line split at its first arrow; a line without one is all left side.
std::pair<std::string, std::string> sides(const std::string& line) {
  std::size_t arrow = line.find("->");
  if (arrow == std::string::npos) return {line, ""};
  return {line.substr(0, arrow), line.substr(arrow + 2)};
}

// The components up to the first empty line, then every non-empty line a
// dependency.
Input read(const std::string& bytes) {
  std::vector<std::string> lines = splitLines(bytes);
  Input input;
  Shown names;
  std::size_t i = 0;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    input.components.push_back(
        {static_cast<int>(i + 1), names.namesOf(lines[i])});
  }
  std::set<std::pair<Names, Names>> seen;
  for (++i; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    auto [left, right] = sides(lines[i]);
    Dependency d{static_cast<int>(i + 1), names.namesOf(left),
                 names.namesOf(right)};
    if (seen.insert({d.left, d.right}).second) {
      input.dependencies.push_back(d);
    }
  }
  for (const Component& c : input.components) {
    input.universe.insert(c.attributes.begin(), c.attributes.end());
  }
  for (const Dependency& d : input.dependencies) {
    input.universe.insert(d.left.begin(), d.left.end());
    input.universe.insert(d.right.begin(), d.right.end());
  }
  input.distinct = names.distinct;
  return input;
}

// ---- Sets and the closure, from their definitions.

bool subset(const Names& a, const Names& b) {
  for (const std::string& x : a) {
    if (b.count(x) == 0) return false;
  }
  return true;
}

Names meet(const Names& a, const Names& b) {
  Names out;
  for (const std::string& x : a) {
    if (b.count(x) > 0) out.insert(x);
  }
  return out;
}

Names minus(const Names& a, const Names& b) {
  Names out;
  for (const std::string& x : a) {
    if (b.count(x) == 0) out.insert(x);
  }
  return out;
}

// The least superset of x that holds the right side of every dependency of
// f whose left side it holds.
Names closure(const std::vector<Dependency>& f, Names x) {
  for (bool grew = true; grew;) {
    grew = false;
    for (const Dependency& d : f) {
      if (!subset(d.left, x)) continue;
      for (const std::string& a : d.right) grew |= x.insert(a).second;
    }
  }
  return x;
}

// ---- The explanation.

std::string quoted(const std::string& name) { return json(name).dump(); }

std::string listed(const Names& names) {
  std::string text = "{";
  for (const std::string& a : names) {
    if (text.size() > 1) text += ',';
    text += quoted(a);
  }
  return text + "}";
}

// A list of names with no name twice.
Names namesAt(const json& list, const std::string& what) {
  if (!list.is_array()) fail(what + " is not a list");
  Names names;
  for (const json& name : list) {
    if (!name.is_string()) fail(what + " holds something that is not a name");
    if (!names.insert(name.get<std::string>()).second) {
      fail(what + " names " + quoted(name.get<std::string>()) + " twice");
    }
  }
  return names;
}

// A component number from 1 to count.
int componentAt(const json& number, int count, const std::string& what) {
  if (!number.is_number_integer()) fail(what + " is not a component number");
  int k = number.get<int>();
  if (!(k >= 1 && k <= count)) {
    fail(what + " names component " + std::to_string(k) + " of " +
         std::to_string(count));
  }
  return k - 1;
}

// What the steps derive from X, when each step gains, inside its
// component, what the closure of its from gives, and starts from what X and
// the earlier steps give.
Names derived(const Input& input, const Dependency& d, const json& steps,
              const std::string& where) {
  if (!steps.is_array()) fail(where + ": the steps are not a list");
  Names z = d.left;
  int count = static_cast<int>(input.components.size());
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const std::string step = where + ", step " + std::to_string(s + 1);
    int k = componentAt(steps[s].at("component"), count, step);
    const Names& r = input.components[k].attributes;
    Names from = namesAt(steps[s].at("from"), step + ": from");
    Names gains = namesAt(steps[s].at("gains"), step + ": gains");
    if (!subset(from, r)) {
      fail(step + ": from " + listed(minus(from, r)) +
           " lies outside its component");
    }
    if (!subset(from, z)) {
      fail(step + ": from " + listed(minus(from, z)) +
           " is not given by X and the steps before");
    }
    if (!subset(gains, r)) {
      fail(step + ": gains " + listed(minus(gains, r)) +
           " outside its component");
    }
    Names reach = closure(input.dependencies, from);
    if (!subset(gains, reach)) {
      fail(step + ": gains " + listed(minus(gains, reach)) +
           " that the closure of from lacks");
    }
    z.insert(gains.begin(), gains.end());
  }
  return z;
}

// The Zs of the lost dependencies given whole as reached, by their lines.
using WholeZs = std::map<long long, Names>;

// Whether the entry gives Z against another's: the members
// reached_from_line, reached_plus and reached_minus, any of them.
bool givenAgainst(const json& entry) {
  return entry.contains("reached_from_line") ||
         entry.contains("reached_plus") || entry.contains("reached_minus");
}

// Z given as reached, whole, or against the Z of an earlier lost dependency
// given whole, the one of line reached_from_line: that Z with reached_plus,
// which it lacks, added and reached_minus, which it holds, taken out.
Names reachedOf(const json& entry, const WholeZs& earlier,
                const std::string& where) {
  if (!givenAgainst(entry)) {
    return namesAt(entry.at("reached"), where + ": reached");
  }
  if (entry.contains("reached")) {
    fail(where + ": reached given both whole and against another's");
  }
  const json& line = entry.at("reached_from_line");
  if (!line.is_number_integer()) {
    fail(where + ": reached_from_line is not a line number");
  }
  const auto base = earlier.find(line.get<long long>());
  if (base == earlier.end()) {
    fail(where + ": reached_from_line " + line.dump() +
         " is not an earlier lost dependency with its reached whole");
  }
  const std::string of = "line " + line.dump() + "'s reached";
  const Names plus =
      namesAt(entry.at("reached_plus"), where + ": reached_plus");
  const Names less =
      namesAt(entry.at("reached_minus"), where + ": reached_minus");
  if (!subset(less, base->second)) {
    fail(where + ": reached_minus names " + listed(minus(less, base->second)) +
         ", which " + of + " lacks");
  }
  if (!meet(plus, base->second).empty()) {
    fail(where + ": reached_plus names " + listed(meet(plus, base->second)) +
         ", which " + of + " holds already");
  }
  Names z = minus(base->second, less);
  z.insert(plus.begin(), plus.end());
  return z;
}

// Z, given as reached (whole or against an earlier Z) or as every attribute
// but the missing ones, holds X and not Y, no component adds to it, and the
// two rows agree on exactly Z. Where Z is every attribute but the missing
// ones, each comes with what it needs: an attribute of the left side that no
// dependency derives and no component holding the missing one holds.
// Returns Z.
Names checkLoss(const Input& input, const Dependency& d, const json& entry,
                const std::vector<std::string>& attributes,
                const WholeZs& earlier, const std::string& where) {
  Names z;
  if (entry.contains("reached_all_but_missing")) {
    if (entry.at("reached_all_but_missing") != true ||
        entry.contains("reached") || givenAgainst(entry)) {
      fail(where + ": reached_all_but_missing is not true alone");
    }
    const json& missing = entry.at("missing");
    const json& needs = entry.at("needs");
    if (!(needs.is_array() && missing.is_array() &&
          needs.size() == missing.size())) {
      fail(where + ": needs does not pair with missing");
    }
    z = minus(input.universe, namesAt(missing, where + ": missing"));
    Names derivedSomewhere;
    for (const Dependency& f : input.dependencies) {
      for (const std::string& b : minus(f.right, f.left)) {
        derivedSomewhere.insert(b);
      }
    }
    for (std::size_t k = 0; k < needs.size(); ++k) {
      const std::string b = missing[k].get<std::string>();
      const std::string r =
          needs[k].is_string() ? needs[k].get<std::string>() : std::string();
      if (!d.left.count(r) || derivedSomewhere.count(r)) {
        fail(where + ": " + quoted(b) + " needs " + quoted(r) +
             ", which is not on the left side or is derived");
      }
      for (const auto& c : input.components) {
        if (c.attributes.count(b) && c.attributes.count(r)) {
          fail(where + ": a component holds both " + quoted(b) + " and " +
               quoted(r));
        }
      }
    }
  } else {
    z = reachedOf(entry, earlier, where);
  }
  if (!subset(z, input.universe)) {
    fail(where + ": reached names " + listed(minus(z, input.universe)) +
         ", which the input does not");
  }
  if (!subset(d.left, z)) {
    fail(where + ": reached lacks " + listed(minus(d.left, z)) +
         " of the left side");
  }
  if (subset(d.right, z)) fail(where + ": reached holds the right side");
  Names missing = namesAt(entry.at("missing"), where + ": missing");
  if (missing != minus(d.right, z)) {
    fail(where + ": missing is not the right side less reached");
  }
  for (std::size_t k = 0; k < input.components.size(); ++k) {
    const Names& r = input.components[k].attributes;
    Names more = minus(meet(closure(input.dependencies, meet(z, r)), r), z);
    if (!more.empty()) {
      fail(where + ": component " + std::to_string(k + 1) + " adds " +
           listed(more) + " to reached");
    }
  }
  // The rows, which follow from Z, are there only when asked for.
  if (!entry.contains("counterexample")) return z;
  const json& rows = entry.at("counterexample").at("rows");
  if (!(rows.is_array() && rows.size() == 2 && rows[0].is_string() &&
        rows[1].is_string())) {
    fail(where + ": the counterexample is not two rows");
  }
  const std::string first = rows[0].get<std::string>();
  const std::string second = rows[1].get<std::string>();
  if (!(first.size() == attributes.size() &&
        second.size() == attributes.size())) {
    fail(where + ": a counterexample row does not give every attribute");
  }
  for (std::size_t k = 0; k < attributes.size(); ++k) {
    bool agree = first[k] == second[k];
    if (agree != (z.count(attributes[k]) > 0)) {
      fail(where + ": the rows " + (agree ? "agree" : "differ") + " on " +
           quoted(attributes[k]) + ", which reached " +
           (agree ? "lacks" : "holds"));
    }
  }
  return z;
}

// ---- The join.

// A list of [position, value] pairs: positions in attributes, ascending,
// none twice, each with a value from 0 to most.
std::vector<std::pair<int, int>> cellsAt(const json& list, std::size_t width,
                                         int most, const std::string& what) {
  if (!list.is_array()) fail(what + " is not a list");
  std::vector<std::pair<int, int>> cells;
  for (const json& cell : list) {
    if (!(cell.is_array() && cell.size() == 2 && cell[0].is_number_integer() &&
          cell[1].is_number_integer())) {
      fail(what + " holds " + cell.dump() +
           ", which is not a pair of a position and a value");
    }
    const long long position = cell[0].get<long long>();
    const long long value = cell[1].get<long long>();
    if (position < 0 || position >= static_cast<long long>(width)) {
      fail(what + ": position " + std::to_string(position) +
           " is not that of an attribute");
    }
    if (value < 0 || value > most) {
      fail(what + ": " + std::to_string(value) + " is no value of a row");
    }
    if (!cells.empty() && position <= cells.back().first) {
      fail(what + ": position " + std::to_string(position) +
           " does not come after the one before it");
    }
    cells.emplace_back(static_cast<int>(position), static_cast<int>(value));
  }
  return cells;
}

// The join's answer: a lossless one names a component, a lossy one gives
// its counterexample, one not decided gives neither. The counterexample,
// rebuilt from the columns written once and the cells of each row, must be
// the final tableau as the manual page tells it: one row per component, 0
// on the attributes of its own component, 0 only in columns of attributes
// that some component holds and any other value one that the row of its
// number holds first in that column; it satisfies every dependency, and no
// row is 0 on every attribute of the components, which the join of its
// projections holds. The columns that every row holds alike are those
// written once, and each row lists only cells outside them whose value is
// not its own number.
void checkJoin(const Input& input, const json& e,
               const std::vector<std::string>& attributes) {
  const json& lossless = e.at("lossless");
  const bool decided = !lossless.is_null();
  if (!(lossless.is_boolean() || lossless.is_null())) {
    fail("lossless is not true, false or null");
  }
  if (e.contains("join_not_decided") == decided) {
    fail(decided ? "the join is decided, yet join_not_decided is there"
                 : "the join is not decided, yet join_not_decided is not "
                   "there");
  }
  const bool whole = decided && lossless.get<bool>();
  const bool lossy = decided && !lossless.get<bool>();
  if (e.contains("witness_component") != whole) {
    fail(whole ? "the join is lossless without a witness_component"
               : "a witness_component of a join that is not lossless");
  }
  if (e.contains("join_counterexample") != lossy) {
    fail(lossy ? "the join is lossy without a join_counterexample"
               : "a join_counterexample of a join that is not lossy");
  }
  const int count = static_cast<int>(input.components.size());
  if (whole) {
    componentAt(e.at("witness_component"), count, "witness_component");
  }
  if (!lossy) return;

  const json& tableau = e.at("join_counterexample");
  const std::string where = "join_counterexample";
  const std::size_t width = attributes.size();
  Names inComponents;
  for (const Component& c : input.components) {
    inComponents.insert(c.attributes.begin(), c.attributes.end());
  }
  const json& joined = tableau.at("joined");
  if (!(joined.is_array() && joined.size() == width)) {
    fail(where + ": joined does not give every attribute");
  }
  for (std::size_t p = 0; p < width; ++p) {
    const bool held = inComponents.count(attributes[p]) > 0;
    if (held ? joined[p] != 0 : !joined[p].is_null()) {
      fail(where + ": joined is not " + (held ? "0" : "null") + " on " +
           quoted(attributes[p]));
    }
  }
  const json& rows = tableau.at("rows");
  if (!(rows.is_array() && rows.size() == input.components.size())) {
    fail(where + ": the rows are not one for each of the " +
         std::to_string(count) + " components");
  }
  const std::vector<std::pair<int, int>> same =
      cellsAt(tableau.at("same_in_every_row"), width, count,
              where + ": same_in_every_row");
  std::vector<char> written(width, 0);
  for (const auto& [p, v] : same) written[p] = 1;
  if (count == 0 && !same.empty()) {
    fail(where + ": same_in_every_row names a column, yet there is no row");
  }
  // Row r, numbered from 1 in the JSON, holds r + 1 wherever nothing is
  // written.
  std::vector<std::vector<int>> t(count);
  for (int r = 0; r < count; ++r) {
    const std::string row = where + ": row " + std::to_string(r + 1);
    t[r].assign(width, r + 1);
    for (const auto& [p, v] : same) t[r][p] = v;
    for (const auto& [p, v] : cellsAt(rows[r], width, count, row)) {
      if (written[p]) {
        fail(row + " lists " + quoted(attributes[p]) +
             ", which same_in_every_row gives");
      }
      if (v == r + 1) {
        fail(row + " lists " + quoted(attributes[p]) + " with its own " +
             std::to_string(v));
      }
      t[r][p] = v;
    }
  }
  for (int r = 0; r < count; ++r) {
    const std::string row = where + ": row " + std::to_string(r + 1);
    for (std::size_t p = 0; p < width; ++p) {
      const int v = t[r][p];
      const bool own = input.components[r].attributes.count(attributes[p]) > 0;
      if (own && v != 0) {
        fail(row + " is " + std::to_string(v) + ", not 0, on " +
             quoted(attributes[p]) + " of its component");
      }
      if (v == 0 && inComponents.count(attributes[p]) == 0) {
        fail(row + " is 0 on " + quoted(attributes[p]) +
             ", which no component holds");
      }
      if (v != 0 && !(v - 1 <= r && t[v - 1][p] == v)) {
        fail(row + " holds " + std::to_string(v) + " on " +
             quoted(attributes[p]) + ", which row " + std::to_string(v) +
             " does not hold first");
      }
    }
    bool zero = true;
    for (std::size_t p = 0; p < width; ++p) {
      zero = zero && (t[r][p] == 0 || inComponents.count(attributes[p]) == 0);
    }
    if (zero) fail(row + " is 0 on every attribute of the components");
  }
  std::map<std::string, std::size_t> position;
  for (std::size_t p = 0; p < width; ++p) position[attributes[p]] = p;
  auto positions = [&](const Names& x) {
    std::vector<std::size_t> out;
    for (const std::string& a : x) out.push_back(position.at(a));
    return out;
  };
  for (const Dependency& d : input.dependencies) {
    const std::vector<std::size_t> left = positions(d.left);
    const std::vector<std::size_t> right = positions(d.right);
    for (int r = 0; r < count; ++r) {
      for (int s = r + 1; s < count; ++s) {
        auto agree = [&](const std::vector<std::size_t>& x) {
          for (std::size_t p : x) {
            if (t[r][p] != t[s][p]) return false;
          }
          return true;
        };
        if (agree(left) && !agree(right)) {
          fail(where + ": rows " + std::to_string(r + 1) + " and " +
               std::to_string(s + 1) + " break " + listed(d.left) + " -> " +
               listed(d.right));
        }
      }
    }
  }
  // A column written once holds its value in every row, since no row may
  // list it; every other column must differ somewhere.
  if (count >= 2) {
    for (std::size_t p = 0; p < width; ++p) {
      bool alike = true;
      for (int r = 1; r < count; ++r) alike = alike && t[r][p] == t[0][p];
      if (alike && !written[p]) {
        fail(where + ": every row holds " + std::to_string(t[0][p]) + " on " +
             quoted(attributes[p]) +
             ", yet same_in_every_row does not give "
             "it");
      }
    }
  }
}

// ---- The design part: what needs no search.

// A list of dependencies {"left": [...], "right": [...]}.
std::vector<Dependency> dependenciesAt(const json& list,
                                       const std::string& what) {
  if (!list.is_array()) fail(what + " is not a list");
  std::vector<Dependency> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = what + " " + std::to_string(i + 1);
    out.push_back({0, namesAt(list[i].at("left"), where + ": left"),
                   namesAt(list[i].at("right"), where + ": right")});
  }
  return out;
}

bool implied(const std::vector<Dependency>& f, const Dependency& d) {
  return subset(d.right, closure(f, d.left));
}

std::string shownDependency(const Dependency& d) {
  return listed(d.left) + " -> " + listed(d.right);
}

// Each dependency of g follows from f, none from the others of g, and no
// attribute can leave either side of one with g implying the same.
void checkImpliedAndMinimal(const std::vector<Dependency>& f,
                            const std::vector<Dependency>& g,
                            const std::string& what) {
  for (std::size_t i = 0; i < g.size(); ++i) {
    const Dependency& d = g[i];
    const std::string where = what + " " + shownDependency(d);
    if (!implied(f, d)) fail(where + " does not follow from the dependencies");
    if (d.right.empty()) fail(where + " has an empty right side");
    if (!meet(d.left, d.right).empty()) fail(where + " is partly trivial");
    for (const std::string& a : d.right) {
      std::vector<Dependency> others = g;
      others[i].right.erase(a);
      if (implied(others, {0, d.left, {a}})) {
        fail(where + ": " + quoted(a) + " on the right is redundant");
      }
    }
    for (const std::string& a : d.left) {
      Names smaller = d.left;
      smaller.erase(a);
      if (subset(d.right, closure(g, smaller))) {
        fail(where + ": " + quoted(a) + " on the left is extraneous");
      }
    }
  }
}

// Every listed key is a key of r: its closure holds r, and no attribute
// can leave it. No key is listed twice.
std::vector<Names> checkKeys(const Input& input, const json& list,
                             const Names& r, const std::string& what) {
  if (!list.is_array()) fail(what + " is not a list");
  std::vector<Names> keys;
  std::set<Names> seen;
  for (const json& item : list) {
    Names k = namesAt(item, what);
    const std::string where = what + " " + listed(k);
    if (!subset(k, r)) fail(where + " reaches outside");
    if (!subset(r, closure(input.dependencies, k))) {
      fail(where + " does not determine every attribute");
    }
    for (const std::string& a : k) {
      Names smaller = k;
      smaller.erase(a);
      if (subset(r, closure(input.dependencies, smaller))) {
        fail(where + " is no key: " + quoted(a) + " can leave it");
      }
    }
    if (!seen.insert(k).second) fail(where + " is listed twice");
    keys.push_back(k);
  }
  return keys;
}

const std::vector<std::string> kForms = {"1NF", "2NF", "3NF", "BCNF"};

int formAt(const json& name, const std::string& what) {
  for (std::size_t f = 0; f < kForms.size(); ++f) {
    if (name == kForms[f]) return static_cast<int>(f);
  }
  fail(what + " is no normal form");
}

// One relation's keys, projection, normal form and witness.
void checkRelation(const Input& input, const json& c, const Names& r,
                   const std::string& where) {
  const std::vector<Names> keys =
      checkKeys(input, c.at("keys"), r, where + ": key");
  if (!c.at("keys_complete").is_boolean()) {
    fail(where + ": keys_complete is not true or false");
  }
  if (keys.empty() && c.at("keys_complete").get<bool>()) {
    fail(where + ": no key, yet all keys");
  }
  Names prime;
  for (const Names& k : keys) prime.insert(k.begin(), k.end());
  const std::vector<Dependency> projected =
      dependenciesAt(c.at("projected"), where + ": projected");
  for (const Dependency& d : projected) {
    if (!(subset(d.left, r) && subset(d.right, r))) {
      fail(where + ": projected " + shownDependency(d) + " reaches outside");
    }
  }
  checkImpliedAndMinimal(input.dependencies, projected, where + ": projected");
  if (!c.at("projected_complete").is_boolean()) {
    fail(where + ": projected_complete is not true or false");
  }

  // The form, or its bounds; the witness breaks the form above the upper.
  int form = -1;
  int atMost = 3;
  int atLeast = 0;
  if (c.at("normal_form") == "undecided") {
    atLeast =
        formAt(c.at("normal_form_bounds").at("at_least"), where + ": at_least");
    atMost =
        formAt(c.at("normal_form_bounds").at("at_most"), where + ": at_most");
    if (atLeast >= atMost) fail(where + ": the bounds decide the form");
  } else {
    form = formAt(c.at("normal_form"), where + ": normal_form");
    atLeast = atMost = form;
  }
  if (c.contains("violation") != (atMost < 3)) {
    fail(where + (atMost < 3 ? ": below BCNF without a violation"
                             : ": a violation, yet BCNF is not ruled out"));
  }
  auto superkey = [&](const Names& x) {
    return subset(r, closure(input.dependencies, x));
  };
  if (c.contains("violation")) {
    const json& v = c.at("violation");
    const Dependency d{0, namesAt(v.at("left"), where + ": violation left"),
                       namesAt(v.at("right"), where + ": violation right")};
    const std::string what = where + ": violation " + shownDependency(d);
    if (d.right.size() != 1) fail(what + " has not one right attribute");
    const std::string a = *d.right.begin();
    if (!(subset(d.left, r) && r.count(a) > 0) || d.left.count(a) > 0) {
      fail(what + " does not lie in the component, or is trivial");
    }
    if (!implied(input.dependencies, d)) fail(what + " does not hold");
    if (superkey(d.left)) fail(what + ": its left side is a superkey");
    if (form == 2 && prime.count(a) == 0) {
      fail(what + ": 3NF, but its right side is in no key listed");
    }
    if (atMost <= 1 && prime.count(a) > 0) {
      fail(what + ": its right side is prime");
    }
    if (atMost == 0) {
      bool part = false;
      for (const Names& k : keys) part |= subset(d.left, k) && d.left != k;
      if (!part) fail(what + ": its left side is no proper part of a key");
    }
  }
  // A form of 3NF or more rests on the projection: each dependency of it
  // has a superkey on its left, or, for 3NF, only prime attributes on its
  // right.
  if (atLeast >= 2) {
    if (!c.at("projected_complete").get<bool>()) {
      fail(where + ": 3NF or more, from only part of the projection");
    }
    for (const Dependency& d : projected) {
      if (superkey(d.left)) continue;
      if (atLeast == 3 || !subset(d.right, prime)) {
        fail(where + ": projected " + shownDependency(d) + " breaks " +
             kForms[atLeast]);
      }
    }
  }
}

void checkDesign(const Input& input, const json& e) {
  checkKeys(input, e.at("keys"), input.universe, "schema key");
  if (!e.at("keys_complete").is_boolean()) {
    fail("keys_complete is not true or false");
  }
  const std::vector<Dependency> cover = dependenciesAt(e.at("cover"), "cover");
  checkImpliedAndMinimal(input.dependencies, cover, "cover");
  for (const Dependency& d : input.dependencies) {
    if (!implied(cover, d)) {
      fail("the cover does not imply " + shownDependency(d));
    }
  }
  const json& components = e.at("components");
  for (std::size_t k = 0; k < components.size(); ++k) {
    checkRelation(input, components[k], input.components[k].attributes,
                  "component " + std::to_string(k + 1));
  }
  if (e.contains("repair")) {
    const json& added = e.at("repair").at("added");
    for (std::size_t k = 0; k < added.size(); ++k) {
      if (!added[k].contains("normal_form")) continue;
      const std::string where = "added component " + std::to_string(k + 1);
      checkRelation(input, added[k], namesAt(added[k].at("attributes"), where),
                    where);
    }
  }
}

void checkAll(const Input& input, const json& e) {
  if (!e.is_object()) fail("the explanation is not an object");
  if (e.at("format") != 5) fail("the format is not 5");

  const json& attributeList = e.at("attributes");
  Names universe = namesAt(attributeList, "attributes");
  if (universe != input.universe) {
    fail("attributes are not the input's names: " +
         listed(minus(universe, input.universe)) + " more, " +
         listed(minus(input.universe, universe)) + " fewer");
  }
  std::vector<std::string> attributes =
      attributeList.get<std::vector<std::string>>();

  const json& components = e.at("components");
  if (!(components.is_array() &&
        components.size() == input.components.size())) {
    fail("the components are not the input's " +
         std::to_string(input.components.size()));
  }
  for (std::size_t k = 0; k < components.size(); ++k) {
    const std::string where = "component " + std::to_string(k + 1);
    if (components[k].at("line") != input.components[k].line) {
      fail(where + ": the line is not " +
           std::to_string(input.components[k].line));
    }
    if (namesAt(components[k].at("attributes"), where) !=
        input.components[k].attributes) {
      fail(where + ": the attributes are not those of its line");
    }
  }

  const json& dependencies = e.at("dependencies");
  if (!(dependencies.is_array() &&
        dependencies.size() == input.dependencies.size())) {
    fail("the dependencies are not the input's " +
         std::to_string(input.dependencies.size()));
  }
  int hold = 0;
  int omitted = 0;  // dependencies that hold, written without steps
  json firstLost = nullptr;
  WholeZs wholeZs;  // of the lost dependencies so far
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    const Dependency& d = input.dependencies[i];
    const json& entry = dependencies[i];
    const std::string where =
        "the dependency of line " + std::to_string(d.line);
    if (entry.at("line") != d.line) {
      fail("dependency " + std::to_string(i + 1) + ": the line is not " +
           std::to_string(d.line));
    }
    if (!(namesAt(entry.at("left"), where + ": left") == d.left &&
          namesAt(entry.at("right"), where + ": right") == d.right)) {
      fail(where + ": the sides are not those of its line");
    }
    if (!entry.at("holds").is_boolean()) {
      fail(where + ": holds is not true or false");
    }
    // Steps, where given, must derive what is claimed: Y for a dependency
    // that holds, Z for one that is lost.
    Names claimed = d.right;
    if (entry.at("holds").get<bool>()) {
      ++hold;
      if (entry.contains("steps_omitted")) {
        // Past the derivations' allowance: the claim is checked here from
        // the definition instead, Z grown through every component until
        // nothing changes.
        if (entry.at("steps_omitted") != true || entry.contains("steps") ||
            entry.contains("inside")) {
          fail(where + ": steps_omitted is not true alone");
        }
        ++omitted;
        Names z = d.left;
        for (bool grew = true; grew;) {
          grew = false;
          for (const auto& c : input.components) {
            Names more =
                minus(meet(closure(input.dependencies, meet(z, c.attributes)),
                           c.attributes),
                      z);
            if (!more.empty()) {
              z.insert(more.begin(), more.end());
              grew = true;
            }
          }
        }
        if (!subset(d.right, z)) {
          fail(where +
               ": holds without steps, but the components do not "
               "derive " +
               listed(minus(d.right, z)));
        }
      } else if (!(entry.contains("inside") || entry.contains("steps"))) {
        fail(where + ": holds, but neither inside nor steps tell why");
      }
      if (entry.contains("inside")) {
        int k = componentAt(entry.at("inside"),
                            static_cast<int>(input.components.size()),
                            where + ": inside");
        const Names& r = input.components[k].attributes;
        if (!(subset(d.left, r) && subset(d.right, r))) {
          fail(where + ": component " + std::to_string(k + 1) +
               " does not hold both sides");
        }
      }
    } else {
      if (firstLost.is_null()) firstLost = d.line;
      claimed = checkLoss(input, d, entry, attributes, wholeZs, where);
      if (entry.contains("reached")) wholeZs[d.line] = claimed;
    }
    if (entry.contains("steps")) {
      Names z = derived(input, d, entry.at("steps"), where);
      if (!subset(claimed, z)) {
        fail(where + ": the steps do not reach " + listed(minus(claimed, z)));
      }
    }
  }

  if (e.at("steps_omitted") != omitted) {
    fail("steps_omitted is not the " + std::to_string(omitted) +
         " dependencies written without their steps");
  }
  const json& counts = e.at("counts");
  int total = static_cast<int>(input.dependencies.size());
  if (!(counts.at("dependencies") == total && counts.at("hold") == hold &&
        counts.at("lost") == total - hold)) {
    fail("the counts are not " + std::to_string(total) + " dependencies, " +
         std::to_string(hold) + " hold, " + std::to_string(total - hold) +
         " lost");
  }
  if (e.at("first_lost_line") != firstLost) {
    fail("the first lost line is not " + firstLost.dump());
  }
  if (!(e.at("verdict") == (hold == total ? "preserving" : "not preserving"))) {
    fail("the verdict does not follow from the dependencies");
  }
  if (e.contains("lossless")) checkJoin(input, e, attributes);
  if (e.contains("cover")) checkDesign(input, e);
}

}  // namespace

bool namesDistinct(const std::string& input) { return read(input).distinct; }

std::string check(const std::string& input, const json& explanation) {
  try {
    Input parsed = read(input);
    if (!parsed.distinct) fail("the input has names that JSON shows alike");
    checkAll(parsed, explanation);
  } catch (const Fault& fault) {
    return fault.what;
  } catch (const json::exception& e) {
    return std::string("the explanation is malformed: ") + e.what();
  }
  return "";
}

std::string check(const std::string& input, const std::string& explanation) {
  json parsed = json::parse(explanation, nullptr, false);
  if (parsed.is_discarded()) return "the explanation is not JSON";
  return check(input, parsed);
}

}  // namespace certificate
