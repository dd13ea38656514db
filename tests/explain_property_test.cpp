// Explains many small random inputs as JSON and checks every explanation as
// a certificate, with the checker that shares nothing with the analysis;
// the verdict must be preserve's. Each explanation, corrupted in one claim
// that the certificate rests on, must then be rejected. The explanations are
// made with the preservation test's shortcuts taken where they pay, all of
// them and none; the verdict they are held to is always the plain run's.

#include <gtest/gtest.h>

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
    {"a counterexample row altered", alterRow},
    {"a need that does not block", wrongNeed},
    {"a loss claimed to hold without steps", holdWithoutSteps},
    {"a key widened", widenKey},
    {"a key narrowed", narrowKey},
    {"a key on a violation's left", keyedViolation},
    {"a cover dependency dropped", dropCover},
    {"a form raised to BCNF", raiseForm}};

// Checks the explanation of one input; returns whether it passed. Counts
// the corruptions applied by kind.
bool checkOne(const std::string& input, bool all, bool closeEvery,
              const PreservationOptions& preservation, std::mt19937& rng,
              std::map<std::string, int>& applied) {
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

}  // namespace
