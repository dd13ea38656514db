// Explains many small random inputs as JSON and checks every explanation as
// a certificate, with the checker that shares nothing with the analysis;
// the verdict must be preserve's. Each explanation, corrupted in one claim
// that the certificate rests on, must then be rejected. The explanations are
// made with the preservation test's shortcuts taken where they pay, all of
// them and none; the verdict they are held to is always the plain run's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/preserve.h"
#include "explain/explain.h"
#include "io/line.h"
#include "model/decomposition.h"
#include "model/dependency.h"
#include "run.h"
#include "tests/certificate.h"
#include "tests/random_inputs.h"
#include "tests/shortcut_modes.h"

namespace {

using json = nlohmann::json;
using Names = std::set<std::string>;

// preserve's verdict on the input, read as the tool reads it.
bool preserves(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream report;
  std::ostringstream out;
  return run(in, report, out);
}

Names namesOf(const json& list) { return list.get<Names>(); }

// Ways to make one claim of an explanation false. Each returns false when
// the explanation has no claim of its kind.
using Corruption = bool (*)(json& e, std::mt19937& rng);

std::size_t pick(std::size_t n, std::mt19937& rng) {
  return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

// Drops from a step a gain that Y or a later step's from needs and that
// neither X nor another step gives.
bool dropGain(json& e, std::mt19937& rng) {
  struct Spot {
    std::size_t dependency, step;
    std::string gain;
  };
  std::vector<Spot> spots;
  json& dependencies = e["dependencies"];
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    const json& d = dependencies[i];
    if (!d.contains("steps")) continue;
    const json& steps = d["steps"];
    const Names left = namesOf(d["left"]);
    const Names right = namesOf(d["right"]);
    std::map<std::string, int> givers;  // gain to the steps that give it
    for (const json& step : steps) {
      for (const std::string& g : namesOf(step["gains"])) ++givers[g];
    }
    for (std::size_t s = 0; s < steps.size(); ++s) {
      for (const std::string& g : namesOf(steps[s]["gains"])) {
        bool needed = right.count(g) > 0;
        for (std::size_t t = s + 1; t < steps.size(); ++t) {
          needed = needed || namesOf(steps[t]["from"]).count(g) > 0;
        }
        if (needed && left.count(g) == 0 && givers[g] == 1) {
          spots.push_back({i, s, g});
        }
      }
    }
  }
  if (spots.empty()) return false;
  const Spot& at = spots[pick(spots.size(), rng)];
  json& gains = dependencies[at.dependency]["steps"][at.step]["gains"];
  Names kept = namesOf(gains);
  kept.erase(at.gain);
  gains = kept;
  return true;
}

// Swaps two adjacent steps where the later one starts from a gain of the
// earlier one that nothing before gives.
bool swapSteps(json& e, std::mt19937& rng) {
  std::vector<std::pair<std::size_t, std::size_t>> spots;
  json& dependencies = e["dependencies"];
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    const json& d = dependencies[i];
    if (!d.contains("steps")) continue;
    const json& steps = d["steps"];
    Names given = namesOf(d["left"]);
    for (std::size_t s = 0; s + 1 < steps.size(); ++s) {
      bool needs = false;
      for (const std::string& a : namesOf(steps[s + 1]["from"])) {
        needs = needs || (given.count(a) == 0 &&
                          namesOf(steps[s]["gains"]).count(a) > 0);
      }
      if (needs) spots.push_back({i, s});
      for (const std::string& g : namesOf(steps[s]["gains"])) given.insert(g);
    }
  }
  if (spots.empty()) return false;
  auto [i, s] = spots[pick(spots.size(), rng)];
  json& steps = dependencies[i]["steps"];
  std::swap(steps[s], steps[s + 1]);
  return true;
}

// Takes out of a lost dependency's Z an attribute not in X, and keeps
// missing and the rows consistent with the smaller Z, so that only Z's
// being closed can tell.
bool shrinkZ(json& e, std::mt19937& rng) {
  std::vector<std::pair<std::size_t, std::string>> spots;
  json& dependencies = e["dependencies"];
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    const json& d = dependencies[i];
    if (d["holds"].get<bool>() || !d.contains("reached")) continue;
    const Names left = namesOf(d["left"]);
    for (const std::string& a : namesOf(d["reached"])) {
      if (left.count(a) == 0) spots.push_back({i, a});
    }
  }
  if (spots.empty()) return false;
  auto [i, a] = spots[pick(spots.size(), rng)];
  json& d = dependencies[i];
  Names reached = namesOf(d["reached"]);
  reached.erase(a);
  d["reached"] = reached;
  Names missing = namesOf(d["missing"]);
  if (namesOf(d["right"]).count(a) > 0) missing.insert(a);
  d["missing"] = missing;
  const json& attributes = e["attributes"];
  std::string second = d["counterexample"]["rows"][1];
  for (std::size_t k = 0; k < attributes.size(); ++k) {
    if (attributes[k] == a) second[k] = second[k] == '0' ? '1' : '0';
  }
  d["counterexample"]["rows"][1] = second;
  return true;
}

// The lost dependencies whose Z is written against an earlier one's.
std::vector<std::size_t> writtenAgainst(const json& e) {
  std::vector<std::size_t> out;
  const json& dependencies = e["dependencies"];
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    if (dependencies[i].contains("reached_from_line")) out.push_back(i);
  }
  return out;
}

// The Z written whole by the dependency of line, which a Z written against
// it starts from.
Names baseOf(const json& e, const json& line) {
  for (const json& d : e["dependencies"]) {
    if (d["line"] == line) return namesOf(d["reached"]);
  }
  ADD_FAILURE() << "no dependency of line " << line;
  return {};
}

// The Z that a dependency written against an earlier one's stands for.
Names rebuiltZ(const json& e, const json& d) {
  Names z = baseOf(e, d["reached_from_line"]);
  for (const std::string& a : namesOf(d["reached_minus"])) z.erase(a);
  for (const std::string& a : namesOf(d["reached_plus"])) z.insert(a);
  return z;
}

// Takes out of a Z written against an earlier one's an attribute not in X,
// by dropping it from plus or adding it to minus, and keeps missing and the
// rows consistent with the smaller Z, so that only Z's being closed can
// tell.
bool shrinkZAgainst(json& e, std::mt19937& rng) {
  std::vector<std::pair<std::size_t, std::string>> spots;
  json& dependencies = e["dependencies"];
  for (std::size_t i : writtenAgainst(e)) {
    const Names left = namesOf(dependencies[i]["left"]);
    for (const std::string& a : rebuiltZ(e, dependencies[i])) {
      if (left.count(a) == 0) spots.push_back({i, a});
    }
  }
  if (spots.empty()) return false;
  auto [i, a] = spots[pick(spots.size(), rng)];
  json& d = dependencies[i];
  Names plus = namesOf(d["reached_plus"]);
  if (plus.erase(a) > 0) {
    d["reached_plus"] = plus;
  } else {
    Names minus = namesOf(d["reached_minus"]);
    minus.insert(a);
    d["reached_minus"] = minus;
  }
  Names missing = namesOf(d["missing"]);
  if (namesOf(d["right"]).count(a) > 0) missing.insert(a);
  d["missing"] = missing;
  const json& attributes = e["attributes"];
  std::string second = d["counterexample"]["rows"][1];
  for (std::size_t k = 0; k < attributes.size(); ++k) {
    if (attributes[k] == a) second[k] = second[k] == '0' ? '1' : '0';
  }
  d["counterexample"]["rows"][1] = second;
  return true;
}

// Points a Z written against an earlier one's at another line: one that is
// no earlier lost dependency with its Z whole (a dependency that holds, a
// later one, one written against another or as every attribute but the
// missing ones, itself, a component's line), or another such dependency
// whose Z, with the same plus and minus, gives another Z.
bool moveBase(json& e, std::mt19937& rng) {
  std::vector<std::pair<std::size_t, json>> spots;
  const json& dependencies = e["dependencies"];
  for (std::size_t i : writtenAgainst(e)) {
    const json& d = dependencies[i];
    const Names z = rebuiltZ(e, d);
    for (const json& c : e["components"]) spots.push_back({i, c["line"]});
    for (std::size_t j = 0; j < dependencies.size(); ++j) {
      const json& other = dependencies[j];
      if (other["line"] == d["reached_from_line"]) continue;
      if (j < i && other.contains("reached")) {
        json moved = d;
        moved["reached_from_line"] = other["line"];
        if (rebuiltZ(e, moved) == z) continue;
      }
      spots.push_back({i, other["line"]});
    }
  }
  if (spots.empty()) return false;
  auto [i, line] = spots[pick(spots.size(), rng)];
  e["dependencies"][i]["reached_from_line"] = line;
  return true;
}

// Adds to the difference of a Z written against an earlier one's a name
// that changes nothing: to minus one that the base lacks, or to plus one
// that it holds and minus does not take out. Z stays as it was, and only
// the rules of the difference can tell.
bool idleDifference(json& e, std::mt19937& rng) {
  struct Spot {
    std::size_t dependency;
    const char* member;
    std::string name;
  };
  std::vector<Spot> spots;
  json& dependencies = e["dependencies"];
  for (std::size_t i : writtenAgainst(e)) {
    const json& d = dependencies[i];
    const Names base = baseOf(e, d["reached_from_line"]);
    const Names minus = namesOf(d["reached_minus"]);
    for (const std::string& a : namesOf(e["attributes"])) {
      if (base.count(a) == 0) {
        spots.push_back({i, "reached_minus", a});
      } else if (minus.count(a) == 0) {
        spots.push_back({i, "reached_plus", a});
      }
    }
  }
  if (spots.empty()) return false;
  const Spot& at = spots[pick(spots.size(), rng)];
  json& list = dependencies[at.dependency][at.member];
  Names names = namesOf(list);
  names.insert(at.name);
  list = names;
  return true;
}

// Gives a lost dependency its Z both ways: a Z written against an earlier
// one's gets its rebuilt Z whole as well, or a Z written whole gets an
// empty difference against an earlier whole one.
bool bothForms(json& e, std::mt19937& rng) {
  std::vector<std::pair<std::size_t, json>> spots;  // with the base line
  json& dependencies = e["dependencies"];
  std::vector<json> wholeBefore;
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    const json& d = dependencies[i];
    if (d.contains("reached_from_line")) spots.push_back({i, nullptr});
    if (!d.contains("reached")) continue;
    for (const json& line : wholeBefore) spots.push_back({i, line});
    wholeBefore.push_back(d["line"]);
  }
  if (spots.empty()) return false;
  auto [i, line] = spots[pick(spots.size(), rng)];
  json& d = dependencies[i];
  if (line.is_null()) {
    d["reached"] = rebuiltZ(e, d);
  } else {
    d["reached_from_line"] = line;
    d["reached_plus"] = json::array();
    d["reached_minus"] = json::array();
  }
  return true;
}

// Gives a missing attribute of a dependency lost with Z every attribute
// but the missing ones another need: one that a component holding it holds,
// or that some dependency derives, or that is not on the left side.
bool wrongNeed(json& e, std::mt19937& rng) {
  std::vector<std::size_t> spots;
  json& dependencies = e["dependencies"];
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    if (dependencies[i].contains("needs")) spots.push_back(i);
  }
  if (spots.empty()) return false;
  json& d = dependencies[spots[pick(spots.size(), rng)]];
  const std::size_t k = pick(d["needs"].size(), rng);
  // The missing attribute itself is derived by the dependency.
  d["needs"][k] = d["missing"][k];
  return true;
}

// Claims that a lost dependency holds, without steps, as a derivation left
// out past the allowance would; the counts are kept in step, so that only
// the check from the definition can tell.
bool holdWithoutSteps(json& e, std::mt19937& rng) {
  std::vector<std::size_t> spots;
  json& dependencies = e["dependencies"];
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    if (!dependencies[i]["holds"].get<bool>()) spots.push_back(i);
  }
  if (spots.empty()) return false;
  json& d = dependencies[spots[pick(spots.size(), rng)]];
  d = json{{"line", d["line"]},
           {"left", d["left"]},
           {"right", d["right"]},
           {"holds", true},
           {"steps_omitted", true}};
  e["counts"]["hold"] = e["counts"]["hold"].get<int>() + 1;
  e["counts"]["lost"] = e["counts"]["lost"].get<int>() - 1;
  e["steps_omitted"] = e["steps_omitted"].get<int>() + 1;
  return true;
}

// Changes one value of a counterexample row.
bool alterRow(json& e, std::mt19937& rng) {
  std::vector<std::size_t> lost;
  json& dependencies = e["dependencies"];
  for (std::size_t i = 0; i < dependencies.size(); ++i) {
    if (!dependencies[i]["holds"].get<bool>()) lost.push_back(i);
  }
  if (lost.empty() || e["attributes"].empty()) return false;
  json& rows =
      dependencies[lost[pick(lost.size(), rng)]]["counterexample"]["rows"];
  json& row = rows[pick(2, rng)];
  std::string values = row;
  char& value = values[pick(values.size(), rng)];
  value = value == '0' ? '1' : '0';
  row = values;
  return true;
}

// The final tableau of a lossy join, or null.
json* tableauOf(json& e) {
  return e.contains("join_counterexample") ? &e["join_counterexample"]
                                           : nullptr;
}

// Puts the cell [position, value] into a row's list, in the order of the
// positions.
void listCell(json& row, int position, int value) {
  std::vector<std::pair<int, int>> cells;
  for (const json& cell : row) cells.emplace_back(cell[0], cell[1]);
  cells.emplace_back(position, value);
  std::sort(cells.begin(), cells.end());
  row = cells;
}

// Drops a column that every row holds alike from the columns written once:
// every row then holds its own number there.
bool dropSame(json& e, std::mt19937& rng) {
  json* t = tableauOf(e);
  if (t == nullptr || (*t)["same_in_every_row"].empty()) return false;
  json& same = (*t)["same_in_every_row"];
  same.erase(pick(same.size(), rng));
  return true;
}

// Changes the value of a column written once: 0 to 1, anything else to 0.
bool changeSame(json& e, std::mt19937& rng) {
  json* t = tableauOf(e);
  if (t == nullptr || (*t)["same_in_every_row"].empty()) return false;
  json& same = (*t)["same_in_every_row"];
  json& value = same[pick(same.size(), rng)][1];
  value = value == 0 ? 1 : 0;
  return true;
}

// Lists a column written once in one row as well, with its value there.
bool sameAlsoInRow(json& e, std::mt19937& rng) {
  json* t = tableauOf(e);
  if (t == nullptr || (*t)["same_in_every_row"].empty()) return false;
  json& same = (*t)["same_in_every_row"];
  const json cell = same[pick(same.size(), rng)];
  json& rows = (*t)["rows"];
  listCell(rows[pick(rows.size(), rng)], cell[0], cell[1]);
  return true;
}

// Moves a column written once into the rows, each listing it where its
// value is not the row's own number: the same tableau, written the long way.
bool sameLeftInRows(json& e, std::mt19937& rng) {
  json* t = tableauOf(e);
  if (t == nullptr || (*t)["same_in_every_row"].empty()) return false;
  json& same = (*t)["same_in_every_row"];
  const std::size_t k = pick(same.size(), rng);
  const int position = same[k][0];
  const int value = same[k][1];
  same.erase(k);
  json& rows = (*t)["rows"];
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (value != static_cast<int>(r) + 1) listCell(rows[r], position, value);
  }
  return true;
}

// Takes a listed cell out of a row of the tableau, which then holds its
// own number there.
bool unlistCell(json& e, std::mt19937& rng) {
  json* t = tableauOf(e);
  if (t == nullptr) return false;
  std::vector<std::pair<std::size_t, std::size_t>> spots;
  json& rows = (*t)["rows"];
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < rows[r].size(); ++k) spots.push_back({r, k});
  }
  if (spots.empty()) return false;
  auto [r, k] = spots[pick(spots.size(), rng)];
  rows[r].erase(k);
  return true;
}

// The components of the explanation and those the repair adds, each with
// its attributes.
std::vector<json*> relations(json& e) {
  std::vector<json*> out;
  for (json& c : e["components"]) out.push_back(&c);
  for (json& c : e["repair"]["added"]) out.push_back(&c);
  return out;
}

// Adds to a key of a component an attribute of it that the key lacks: no
// longer minimal.
bool widenKey(json& e, std::mt19937& rng) {
  std::vector<std::pair<json*, std::size_t>> spots;
  for (json* c : relations(e)) {
    for (std::size_t k = 0; k < (*c)["keys"].size(); ++k) {
      if ((*c)["keys"][k].size() < (*c)["attributes"].size()) {
        spots.push_back({c, k});
      }
    }
  }
  if (spots.empty()) return false;
  auto [c, k] = spots[pick(spots.size(), rng)];
  Names key = namesOf((*c)["keys"][k]);
  for (const std::string& a : namesOf((*c)["attributes"])) {
    if (key.insert(a).second) break;
  }
  (*c)["keys"][k] = key;
  return true;
}

// Takes an attribute out of a key: then it determines less than all.
bool narrowKey(json& e, std::mt19937& rng) {
  std::vector<std::pair<json*, std::size_t>> spots;
  for (json* c : relations(e)) {
    for (std::size_t k = 0; k < (*c)["keys"].size(); ++k) {
      if (!(*c)["keys"][k].empty()) spots.push_back({c, k});
    }
  }
  if (spots.empty()) return false;
  auto [c, k] = spots[pick(spots.size(), rng)];
  json& key = (*c)["keys"][k];
  key.erase(pick(key.size(), rng));
  return true;
}

// Puts a key on the left of a violation: its left side is then a
// superkey.
bool keyedViolation(json& e, std::mt19937& rng) {
  std::vector<json*> spots;
  for (json* c : relations(e)) {
    if (c->contains("violation") && !(*c)["keys"].empty()) spots.push_back(c);
  }
  if (spots.empty()) return false;
  json* c = spots[pick(spots.size(), rng)];
  // A key holding the right side makes it trivial, which is false too.
  (*c)["violation"]["left"] = (*c)["keys"][0];
  return true;
}

// Drops a dependency of the minimal cover, which then implies less.
bool dropCover(json& e, std::mt19937& rng) {
  json& cover = e["cover"];
  if (cover.empty()) return false;
  cover.erase(pick(cover.size(), rng));
  return true;
}

// Claims BCNF for a component below it, without the violation.
bool raiseForm(json& e, std::mt19937& rng) {
  std::vector<json*> spots;
  for (json* c : relations(e)) {
    if (c->contains("violation")) spots.push_back(c);
  }
  if (spots.empty()) return false;
  json* c = spots[pick(spots.size(), rng)];
  c->erase("violation");
  c->erase("normal_form_bounds");
  (*c)["normal_form"] = "BCNF";
  return true;
}

// Where a pruned derivation holds more than it uses: a gain that neither the
// right side nor a later step's from asks for, or a step that gains
// nothing; "" when there is none.
std::string unusedGain(const json& e) {
  for (const json& d : e["dependencies"]) {
    if (!d.contains("steps")) continue;
    const json& steps = d["steps"];
    Names asked = namesOf(d["right"]);
    for (std::size_t s = steps.size(); s-- > 0;) {
      const Names gains = namesOf(steps[s]["gains"]);
      if (gains.empty()) return "a step that gains nothing";
      for (const std::string& g : gains) {
        if (asked.count(g) == 0) {
          return "line " + d["line"].dump() + ": step " +
                 std::to_string(s + 1) + " gains " + g +
                 ", which nothing after asks for";
        }
      }
      for (const std::string& a : namesOf(steps[s]["from"])) asked.insert(a);
    }
  }
  return "";
}

struct Kind {
  const char* what;
  Corruption corrupt;
};
const Kind kCorruptions[] = {
    {"a gain dropped", dropGain},
    {"two steps swapped", swapSteps},
    {"Z shrunk", shrinkZ},
    {"Z shrunk through its difference", shrinkZAgainst},
    {"a difference against another line", moveBase},
    {"a difference naming what changes nothing", idleDifference},
    {"Z given whole and against another at once", bothForms},
    {"a counterexample row altered", alterRow},
    {"a need that does not block", wrongNeed},
    {"a loss claimed to hold without steps", holdWithoutSteps},
    {"a key widened", widenKey},
    {"a key narrowed", narrowKey},
    {"a key on a violation's left", keyedViolation},
    {"a cover dependency dropped", dropCover},
    {"a form raised to BCNF", raiseForm},
    {"a column written once dropped", dropSame},
    {"a value written once changed", changeSame},
    {"a column written once listed in a row too", sameAlsoInRow},
    {"a column every row holds alike left in the rows", sameLeftInRows},
    {"a tableau cell made the row's own", unlistCell}};

// Checks the explanation of one input, its design part within budget;
// returns whether it passed. Counts the corruptions applied by kind.
bool checkOne(const std::string& input, bool all, bool closeEvery,
              const PreservationOptions& preservation, std::mt19937& rng,
              std::map<std::string, int>& applied,
              std::uint64_t budget = Budget::kDefault) {
  std::istringstream in(input);
  std::ostringstream out;
  ExplainOptions options;
  options.json = true;
  options.all = all;
  // Without the closed Zs' allowance, a dependency lost for an attribute
  // that no component can gain is told with Z every attribute but those.
  // Nor, then, are the derivations past the first one written.
  if (!closeEvery) {
    options.mostClosed = 0;
    options.mostStepNames = 0;
  }
  // With the rows, which a corruption may alter; the differential test
  // checks explanations without them.
  options.rows = true;
  options.budget = budget;
  const int status = explain(in, out, options, preservation);
  const bool verdict = preserves(input);
  EXPECT_EQ(status, verdict ? 0 : 1)
      << "explain's verdict is not preserve's on\n"
      << testing::PrintToString(input);
  json e = json::parse(out.str(), nullptr, false);
  if (e.is_discarded()) {
    ADD_FAILURE() << "explain wrote what is not JSON on\n"
                  << testing::PrintToString(input) << "\n"
                  << out.str();
    return false;
  }
  // The proposals' row of the decomposition read tells the join line's
  // answer, an undecided join as lossy.
  if (e.contains("proposals") &&
      e["proposals"]["read"]["lossless"] != (e["lossless"] == true)) {
    ADD_FAILURE() << "the read row's lossless is not the join's on\n"
                  << testing::PrintToString(input);
    return false;
  }
  if (!certificate::namesDistinct(input)) return status == (verdict ? 0 : 1);
  const std::string fault = certificate::check(input, e);
  EXPECT_EQ(fault, "") << "on\n"
                       << testing::PrintToString(input) << "\n"
                       << out.str();
  if (!fault.empty()) return false;
  if (!all) {
    const std::string unused = unusedGain(e);
    EXPECT_EQ(unused, "") << "on\n" << testing::PrintToString(input);
    if (!unused.empty()) return false;
  }

  bool passed = status == (verdict ? 0 : 1);
  for (const Kind& kind : kCorruptions) {
    json corrupted = e;
    if (!kind.corrupt(corrupted, rng)) continue;
    ++applied[kind.what];
    if (certificate::check(input, corrupted).empty()) {
      ADD_FAILURE() << kind.what << " was accepted on\n"
                    << testing::PrintToString(input) << "\n"
                    << corrupted.dump();
      passed = false;
    }
  }
  return passed;
}

// The cases run in slices, each with its own seed, so that they run side by
// side; under the sanitizers one slice alone took most of the suite's time.
constexpr int kSlices = 4;

class ExplainPropertyTest : public testing::TestWithParam<int> {};

TEST_P(ExplainPropertyTest, CertificatesHoldAndCorruptedOnesDoNot) {
  const int slice = GetParam();
  for (const ShortcutMode& mode : kShortcutModes) {
    SCOPED_TRACE(mode.name);
    std::mt19937 rng(20261221 + slice);
    std::map<std::string, int> applied;
    int failures = 0;
    const int share = mode.share * kSlices;
    for (int n = 0; n < 20000 / share && failures < 3; ++n) {
      const std::string input = inputText(randomCase(rng));
      failures +=
          !checkOne(input, n % 3 == 0, n % 2 == 0, mode.options, rng, applied);
    }
    Draw draw(17 + slice);
    for (int n = 0; n < 5000 / share && failures < 3; ++n) {
      failures += !checkOne(draw.input(), n % 3 == 0, n % 2 == 0, mode.options,
                            rng, applied);
    }
    // Inputs whose lost dependencies share a large Z, which the JSON writes
    // against an earlier one's. Their design part, which the keys of some
    // 50 attributes make slow within the default budget, is beside the
    // point here.
    for (int n = 0; n < 400 / share && failures < 3; ++n) {
      failures += !checkOne(inputText(sharedZCase(rng)), n % 3 == 0, n % 2 == 0,
                            mode.options, rng, applied, 100000);
    }
    // Every kind of corruption must come up often, or it tests little.
    for (const Kind& kind : kCorruptions) {
      EXPECT_GE(applied[kind.what], 50 / share) << kind.what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Slices, ExplainPropertyTest,
                         testing::Range(0, kSlices),
                         [](const testing::TestParamInfo<int>& info) {
                           return "slice" + std::to_string(info.param);
                         });

// The JSON explanation of input, with the rows; with all, every Z whole.
// Without closeEvery, past no allowance.
json explainedJson(const std::string& input, bool all, bool closeEvery) {
  std::istringstream in(input);
  std::ostringstream out;
  ExplainOptions options;
  options.json = true;
  options.all = all;
  options.rows = true;
  options.budget = 100000;
  if (!closeEvery) {
    options.mostClosed = 0;
    options.mostStepNames = 0;
  }
  explain(in, out, options);
  return json::parse(out.str(), nullptr, false);
}

// Without --all, a lost dependency's Z is written against the base, the Z
// of the latest lost dependency written whole with at least 16 names (as
// the manual page has it), when what it adds to and lacks of the base come
// to fewer than half as many names as it holds; otherwise whole, and then,
// with 16 names or more, it is the new base. With --all every Z is whole.
// From the Zs that --all writes, each lost dependency's entry must be the
// same as there with its Z written so, and both must hold as certificates.
TEST(ExplainCompactZTest, WritesZAgainstTheLatestLargeWholeOneWhenShorter) {
  constexpr std::size_t kLeastBase = 16;
  std::mt19937 rng(20261222);
  int against = 0;  // Zs written against a base
  for (int n = 0; n < 300; ++n) {
    const std::string input = inputText(sharedZCase(rng));
    SCOPED_TRACE(input);
    const json compact = explainedJson(input, false, n % 2 == 0);
    const json whole = explainedJson(input, true, n % 2 == 0);
    ASSERT_EQ(certificate::check(input, compact), "");
    ASSERT_EQ(certificate::check(input, whole), "");
    std::map<std::string, std::size_t> position;
    const json& attributes = whole["attributes"];
    for (std::size_t k = 0; k < attributes.size(); ++k) {
      position[attributes[k]] = k;
    }
    auto inOrder = [&](const Names& names) {
      std::vector<std::string> list(names.begin(), names.end());
      std::sort(list.begin(), list.end(),
                [&](const std::string& a, const std::string& b) {
                  return position.at(a) < position.at(b);
                });
      return json(list);
    };
    json baseLine = nullptr;
    Names base;
    const json& entries = compact["dependencies"];
    ASSERT_EQ(entries.size(), whole["dependencies"].size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const json& w = whole["dependencies"][i];
      if (w["holds"].get<bool>()) continue;
      EXPECT_FALSE(w.contains("reached_from_line")) << "line " << w["line"];
      json expected = w;
      if (w.contains("reached")) {
        const Names z = namesOf(w["reached"]);
        Names plus, minus;
        for (const std::string& a : z) {
          if (base.count(a) == 0) plus.insert(a);
        }
        for (const std::string& a : base) {
          if (z.count(a) == 0) minus.insert(a);
        }
        if (!baseLine.is_null() &&
            2 * (plus.size() + minus.size()) < z.size()) {
          expected.erase("reached");
          expected["reached_from_line"] = baseLine;
          expected["reached_plus"] = inOrder(plus);
          expected["reached_minus"] = inOrder(minus);
          ++against;
        } else if (z.size() >= kLeastBase) {
          baseLine = w["line"];
          base = z;
        }
      }
      EXPECT_EQ(entries[i], expected) << "line " << w["line"];
    }
  }
  // The inputs must give the form often, or this tests little.
  EXPECT_GE(against, 300);
}

}  // namespace
