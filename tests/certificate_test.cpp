/*
 * Tests the checker from both sides: a true explanation must give the empty string, and one with a
 * false claim written in must give a line that names the claim. True explanations come from
 * fixture files, read by slurp, or stand as literals in the tests. The false ones are made by
 * small edit functions, each run on its own copy of a true explanation, so that no edit sees
 * another's. As the checker names the first claim that fails, some edits also change the fields
 * that hang on the false one, so that the check under test is the one that speaks.
 */
#include "tests/certificate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// Reads a whole file, with path taken from the source directory so that the tests do not depend on
// where they are run. Binary mode keeps the bytes as they are, line ends included.
std::string slurp(const std::string& path) {
  std::ifstream in(std::string(FDPRESERVE_SOURCE_DIR) + "/" + path,
                   std::ios::binary);
  // This does not stop the test: a file that cannot be opened is reported here and then read as
  // the empty string, so later failures of the same test may only follow from this one.
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A hand-written explanation and the input it explains.
struct Fixture {
  // Both members are paths relative to the source directory, as slurp takes them, not the
  // contents.
  const char* input;
  const char* explanation;
};

const Fixture kOrders = {"examples/orders.txt", "tests/fixtures/orders.json"};
const Fixture kTimetable = {"examples/timetable.txt",
                            "tests/fixtures/timetable.json"};
const Fixture kLostFar = {"tests/fixtures/lost-far.txt",
                          "tests/fixtures/lost-far.json"};
const Fixture kOddLines = {"tests/fixtures/odd-lines.txt",
                           "tests/fixtures/odd-lines.json"};
// Lost dependencies on lines 9 and 10 whose Zs are written against that of
// line 7; line 8's is too small to be written against.
const Fixture kSharedZ = {"tests/fixtures/shared-z.txt",
                          "tests/fixtures/shared-z.json"};

TEST(CertificateTest, AcceptsTrueExplanations) {
  for (const Fixture& f :
       {kOrders, kTimetable, kLostFar, kOddLines, kSharedZ}) {
    const std::string input = slurp(f.input);
    // check asks for distinct names, so its answer would mean nothing if this failed; hence the
    // assertion that ends the test.
    ASSERT_TRUE(certificate::namesDistinct(input)) << f.input;
    EXPECT_EQ(certificate::check(input, slurp(f.explanation)), "")
        << f.explanation;
  }
}

// A false claim written into a true explanation, and what the checker must
// say of it.
struct Corruption {
  const char* what;
  Fixture fixture;
  // Changes the parsed explanation in place. What it returns is nothing, so an edit must work
  // through references into its argument.
  std::function<void(json&)> edit;
  // It is looked for anywhere in the answer, so an entry can leave out the start or the end of the
  // line. It should still be long enough to tell one check from another.
  const char* fault;  // part of the checker's answer
};

// Finds a dependency by its line in the input, not by its place in the array, so an entry reads
// like the checker's answer. The reference points into e and lasts only until the array is
// changed.
json& dependency(json& e, int line) {
  for (json& d : e["dependencies"]) {
    if (d["line"] == line) return d;
  }
  // A wrong line number in the table fails the test here. The whole explanation is then returned
  // just to have something to refer to, and the edit goes on to write into that.
  ADD_FAILURE() << "no dependency of line " << line;
  return e;
}

const std::vector<Corruption>& corruptions() {
  // Built once, at the first call. The entries keep no state of their own and the test parses the
  // explanation anew for each, so their order does not matter.
  static const std::vector<Corruption> table = {
      {"a gain dropped", kOrders,
       [](json& e) { dependency(e, 10)["steps"][0]["gains"] = {"Street"}; },
       "step 2: from {\"Zip\"} is not given by X and the steps before"},
      {"the last gain dropped", kTimetable,
       [](json& e) { dependency(e, 10)["steps"][1]["gains"] = json::array(); },
       "the steps do not reach {\"Teacher\"}"},
      {"two steps swapped", kTimetable,
       [](json& e) {
         // What is now step 1 starts from Course, which X does not give and which only the other
         // step gains.
         json& steps = dependency(e, 10)["steps"];
         std::swap(steps[0], steps[1]);
       },
       "step 1: from {\"Course\"} is not given"},
      {"a step that the closure does not give", kTimetable,
       [](json& e) {
         // An empty from is given by any X, so the start passes and the gains are what must fail:
         // the closure of nothing lacks Teacher.
         json& step = dependency(e, 10)["steps"][1];
         step["from"] = json::array();
       },
       "step 2: gains {\"Teacher\"} that the closure of from lacks"},
      {"a gain outside its component", kOrders,
       [](json& e) {
         // City is a true gain of this step, so only Street can be at fault.
         dependency(e, 10)["steps"][1]["gains"] = {"City", "Street"};
       },
       "gains {\"Street\"} outside its component"},
      {"a from outside its component", kTimetable,
       [](json& e) {
         dependency(e, 10)["steps"][1]["from"] = {"Course", "Group"};
       },
       "from {\"Group\"} lies outside its component"},
      {"a step in a component that does not exist", kTimetable,
       [](json& e) { dependency(e, 10)["steps"][1]["component"] = 5; },
       "names component 5 of 4"},
      {"inside a component that lacks a side", kOrders,
       [](json& e) { dependency(e, 7)["inside"] = 2; },
       "component 2 does not hold both sides"},
      {"Z shrunk", kLostFar,
       [](json& e) {
         // C moves from reached to missing, and the second row now agrees with the first on two
         // attributes instead of three. All the fields fit the smaller Z, so only the closure of
         // component 2, which adds C, can show that Z is not closed.
         json& d = dependency(e, 6);
         d["reached"] = {"A", "B"};
         d["missing"] = {"C", "E"};
         d["counterexample"]["rows"] = {"0000", "0011"};
       },
       "component 2 adds {\"C\"} to reached"},
      {"Z shrunk below X", kOrders,
       [](json& e) { dependency(e, 11)["reached"] = {"Street"}; },
       "reached lacks {\"City\"} of the left side"},
      {"Z holding Y", kOrders,
       [](json& e) {
         // Zip is the whole right side, so a Z that holds it would prove nothing lost.
         dependency(e, 11)["reached"] = {"Street", "City", "Zip"};
       },
       "reached holds the right side"},
      {"missing not Y less Z", kLostFar,
       [](json& e) {
         // C is on the right side but also in reached, so it is not missing; only E is.
         dependency(e, 6)["missing"] = {"C", "E"};
       },
       "missing is not the right side less reached"},
      {"a counterexample row altered", kOrders,
       [](json& e) {
         dependency(e, 11)["counterexample"]["rows"][1] = "111111000";
       },
       "the rows agree on \"Zip\", which reached lacks"},
      {"a counterexample row cut short", kLostFar,
       [](json& e) { dependency(e, 6)["counterexample"]["rows"][1] = "000"; },
       "does not give every attribute"},
      {"a lost dependency claimed to hold", kOrders,
       [](json& e) {
         // The entry is replaced whole, so that no reached, missing or counterexample is left
         // beside a holds of true. Its empty list of steps gives no more than X itself, {Street,
         // City}, and so never reaches Zip.
         json& d = dependency(e, 11);
         d = {{"line", 11},
              {"left", {"Street", "City"}},
              {"right", {"Zip"}},
              {"holds", true},
              {"steps", json::array()}};
         e["counts"] = {{"dependencies", 6}, {"hold", 6}, {"lost", 0}};
         e["first_lost_line"] = nullptr;
         e["verdict"] = "preserving";
       },
       "the steps do not reach {\"Zip\"}"},
      {"a holding dependency with no reason", kOrders,
       [](json& e) { dependency(e, 7).erase("inside"); },
       "holds, but neither inside nor steps tell why"},
      {"a dependency left out", kOrders,
       [](json& e) { e["dependencies"].erase(5); },
       "the dependencies are not the input's 6"},
      {"a repeated line kept", kOddLines,
       [](json& e) { e["dependencies"][2]["line"] = 9; },
       "dependency 3: the line is not 7"},
      {"a side changed", kOrders,
       [](json& e) { dependency(e, 9)["right"] = {"Product"}; },
       "the dependency of line 9: the sides are not those of its line"},
      {"a component's line wrong", kTimetable,
       [](json& e) { e["components"][3]["line"] = 5; },
       "component 4: the line is not 4"},
      {"an attribute left out", kOddLines,
       [](json& e) { e["attributes"].erase(4); }, "{\"C->D\"} fewer"},
      {"a name listed twice", kLostFar,
       [](json& e) {
         // Read into a set, the list would lose its repeat, so the checker has to look for it
         // while reading.
         dependency(e, 4)["right"] = {"B", "B"};
       },
       "names \"B\" twice"},
      {"the counts wrong", kOrders, [](json& e) { e["counts"]["hold"] = 6; },
       "the counts are not 6 dependencies, 5 hold, 1 lost"},
      {"the first lost line wrong", kLostFar,
       [](json& e) { e["first_lost_line"] = nullptr; },
       "the first lost line is not 6"},
      {"the verdict wrong", kTimetable,
       [](json& e) { e["verdict"] = "not preserving"; },
       "the verdict does not follow"},
      {"another format", kTimetable, [](json& e) { e["format"] = 1; },
       "the format is not 5"},
      {"a field missing", kLostFar,
       [](json& e) { dependency(e, 6).erase("reached"); },
       "the explanation is malformed"},
      // A Z written against an earlier one's: the base must be a lost
      // dependency before it with its reached whole, and the difference
      // must add only what the base lacks and take out only what it holds.
      {"a base that holds", kSharedZ,
       [](json& e) { dependency(e, 9)["reached_from_line"] = 6; },
       "line 9: reached_from_line 6 is not an earlier lost dependency with "
       "its reached whole"},
      {"a base written against another", kSharedZ,
       [](json& e) { dependency(e, 10)["reached_from_line"] = 9; },
       "line 10: reached_from_line 9 is not an earlier lost dependency"},
      {"a base that comes after", kSharedZ,
       [](json& e) { dependency(e, 9)["reached_from_line"] = 10; },
       "line 9: reached_from_line 10 is not an earlier lost dependency"},
      {"a base of its own", kSharedZ,
       [](json& e) { dependency(e, 9)["reached_from_line"] = 9; },
       "line 9: reached_from_line 9 is not an earlier lost dependency"},
      {"a base on a component's line", kSharedZ,
       [](json& e) { dependency(e, 9)["reached_from_line"] = 1; },
       "line 9: reached_from_line 1 is not an earlier lost dependency"},
      {"a base that is no number", kSharedZ,
       [](json& e) { dependency(e, 9)["reached_from_line"] = "7"; },
       "line 9: reached_from_line is not a line number"},
      {"a minus that the base lacks", kSharedZ,
       [](json& e) {
         dependency(e, 9)["reached_minus"] = {"P1", "P3"};
       },
       "line 9: reached_minus names {\"P3\"}, which line 7's reached lacks"},
      {"a plus that the base holds", kSharedZ,
       [](json& e) {
         // P3 may be added, since the base lacks it; a4 is the name at fault.
         dependency(e, 10)["reached_plus"] = {"a4", "P3"};
       },
       "line 10: reached_plus names {\"a4\"}, which line 7's reached holds "
       "already"},
      {"a name both added and taken out", kSharedZ,
       [](json& e) {
         // P1 stands in reached_minus as well. The base holds it, so the rule for plus already
         // refuses it.
         dependency(e, 9)["reached_plus"] = {"P1", "P2"};
       },
       "reached_plus names {\"P1\"}, which line 7's reached holds already"},
      {"both forms at once", kSharedZ,
       [](json& e) {
         json& d = dependency(e, 9);
         d["reached"] = dependency(e, 7)["reached"];
       },
       "line 9: reached given both whole and against another's"},
      {"a whole Z with a stray plus", kSharedZ,
       [](json& e) { dependency(e, 8)["reached_plus"] = json::array(); },
       "line 8: reached given both whole and against another's"},
      {"no base named", kSharedZ,
       [](json& e) { dependency(e, 9).erase("reached_from_line"); },
       "the explanation is malformed"},
      {"no minus given", kSharedZ,
       [](json& e) { dependency(e, 10).erase("reached_minus"); },
       "the explanation is malformed"},
      {"the difference beside every attribute but the missing ones", kSharedZ,
       [](json& e) {
         // The flag is another way to give Z, so it may not stand beside the fields of a
         // difference.
         json& d = dependency(e, 9);
         d["reached_all_but_missing"] = true;
         d["needs"] = {"K"};
       },
       "line 9: reached_all_but_missing is not true alone"},
      // The rebuilt Z is checked as a whole one is.
      {"Z shrunk through minus", kSharedZ,
       [](json& e) {
         // The difference is well formed, as the base holds both a3 and P1, and the second row is
         // rewritten to differ on a3 too. The fault shows only once the rebuilt Z is closed under
         // component 1, which brings a3 back.
         json& d = dependency(e, 9);
         d["reached_minus"] = {"a3", "P1"};
         d["counterexample"]["rows"][1] = "00010000000000001101";
       },
       "line 9: component 1 adds {\"a3\"} to reached"},
      {"minus taking out X", kSharedZ,
       [](json& e) {
         dependency(e, 10)["reached_minus"] = {"K", "P1"};
       },
       "line 10: reached lacks {\"K\"} of the left side"},
      {"plus reaching Y", kSharedZ,
       [](json& e) {
         dependency(e, 9)["reached_plus"] = {"P2", "P3"};
       },
       "line 9: reached holds the right side"},
      {"a plus that the input does not name", kSharedZ,
       [](json& e) {
         // The base lacks P4 as well, so the rule for plus cannot catch it. The names of the
         // rebuilt Z must be looked up among the input's attributes.
         dependency(e, 9)["reached_plus"] = {"P2", "P4"};
       },
       "line 9: reached names {\"P4\"}, which the input does not"},
      {"rows of the base's Z", kSharedZ,
       [](json& e) {
         dependency(e, 10)["counterexample"]["rows"][1] =
             "00000000000000000111";
       },
       "line 10: the rows agree on \"P1\", which reached lacks"},
  };
  return table;
}

TEST(CertificateTest, RejectsFalseClaims) {
  for (const Corruption& c : corruptions()) {
    const std::string input = slurp(c.fixture.input);
    // Parsed again for each entry, so that every edit starts from the true explanation.
    json e = json::parse(slurp(c.fixture.explanation));
    c.edit(e);
    const std::string fault = certificate::check(input, e);
    // Not fatal, so one run shows every entry whose fault is not named. An empty answer, meaning
    // that the false claim was accepted, fails here too.
    EXPECT_NE(fault.find(c.fault), std::string::npos)
        << c.what << ": the checker says \"" << fault << "\"";
  }
}

// The design part of a 3NF relation, written by hand, and false claims
// written into it, one by one.
TEST(CertificateTest, ChecksTheDesignPart) {
  const std::string input = "Street,City,Zip\n\nStreet,City->Zip\nZip->City\n";
  // Street and City give Zip, and Street and Zip give City, so both pairs are keys and every
  // attribute is prime. Zip -> City has no superkey on its left, as the closure of Zip is {Zip,
  // City}, which rules out BCNF; City is prime, so 3NF stands. That is why a form of 3NF comes
  // with a violation.
  const json truth = json::parse(R"({
    "format": 5, "verdict": "preserving",
    "attributes": ["Street", "City", "Zip"],
    "components": [{"line": 1, "attributes": ["Street", "City", "Zip"],
      "keys": [["Street", "City"], ["Street", "Zip"]], "keys_complete": true,
      "projected": [{"left": ["Street", "City"], "right": ["Zip"]},
                    {"left": ["Zip"], "right": ["City"]}],
      "projected_complete": true, "normal_form": "3NF",
      "violation": {"left": ["Zip"], "right": ["City"]}}],
    "dependencies": [
      {"line": 3, "left": ["Street", "City"], "right": ["Zip"],
       "holds": true, "inside": 1},
      {"line": 4, "left": ["Zip"], "right": ["City"], "holds": true,
       "inside": 1}],
    "counts": {"dependencies": 2, "hold": 2, "lost": 0},
    "steps_omitted": 0, "first_lost_line": null,
    "keys": [["Street", "City"], ["Street", "Zip"]], "keys_complete": true,
    "cover": [{"left": ["Street", "City"], "right": ["Zip"]},
              {"left": ["Zip"], "right": ["City"]}]})");
  EXPECT_EQ(certificate::check(input, truth), "");
  const struct {
    std::function<void(json&)> edit;
    const char* fault;
  } cases[] = {
      {[](json& e) { e["keys"][0] = {"Street"}; },
       "does not determine every attribute"},
      {[](json& e) {
         // All three attributes do determine the relation, so only minimality fails: without City,
         // Street and Zip still give it back through Zip -> City.
         e["keys"][0] = {"Street", "City", "Zip"};
       },
       "is no key: \"City\" can leave it"},
      {[](json& e) {
         // A true key in itself, but the same as the first one.
         e["keys"][1] = {"Street", "City"};
       },
       "listed twice"},
      {[](json& e) { e["cover"].erase(1); },
       "the cover does not imply {\"Zip\"} -> {\"City\"}"},
      {[](json& e) { e["cover"][0]["left"] = {"Street"}; },
       "does not follow from the dependencies"},
      {[](json& e) {
         // It follows from F, since Zip alone gives City, so what fails is minimality: the cover
         // implies it without this entry.
         e["cover"].push_back(
             {{"left", {"Street", "Zip"}}, {"right", {"City"}}});
       },
       "on the right is redundant"},
      {[](json& e) {
         e["components"][0]["projected"].erase(0);
         // {Street, City} is a key, and a dependency with a key on its left breaks neither 3NF nor
         // BCNF.
         e["components"][0]["violation"]["left"] = {"Street", "City"};
         e["components"][0]["violation"]["right"] = {"Zip"};
       },
       "its left side is a superkey"},
      {[](json& e) { e["components"][0]["normal_form"] = "BCNF"; },
       "a violation, yet BCNF is not ruled out"},
      {[](json& e) {
         // With the violation gone too, nothing stated contradicts BCNF outright; the checker must
         // find Zip -> City in the projection and see that Zip is no superkey.
         e["components"][0]["normal_form"] = "BCNF";
         e["components"][0].erase("violation");
       },
       "projected {\"Zip\"} -> {\"City\"} breaks BCNF"},
      {[](json& e) { e["components"][0]["normal_form"] = "2NF"; },
       "its right side is prime"},
      {[](json& e) { e["components"][0]["keys"].erase(0); },
       "3NF, but its right side is in no key listed"},
      {[](json& e) { e["components"][0]["projected_complete"] = false; },
       "3NF or more, from only part of the projection"},
      {[](json& e) { e["components"][0]["violation"]["right"] = {"Street"}; },
       "does not hold"},
      {[](json& e) {
         // An undecided form needs bounds that leave a choice. With 3NF as both the least and the
         // most, the form is 3NF.
         e["components"][0]["normal_form"] = "undecided";
         e["components"][0]["normal_form_bounds"] = {{"at_least", "3NF"},
                                                     {"at_most", "3NF"}};
       },
       "the bounds decide the form"},
  };
  for (const auto& c : cases) {
    json e = truth;
    c.edit(e);
    const std::string fault = certificate::check(input, e);
    EXPECT_NE(fault.find(c.fault), std::string::npos)
        << c.fault << ": the checker says \"" << fault << "\"";
  }
}

// The join part of a lossy decomposition, written by hand: B and E follow
// from nothing, so every row holds 0 (B lies in R1) and 1 (E lies in no
// component) there, written once; A -> F equates F in the two rows that
// hold A. False claims are written into it, one by one.
TEST(CertificateTest, ChecksTheJoin) {
  const std::string input = "A,B\nA,C\nD\n\n->E\nE->B\nA->F\n";
  // Positions count the attributes from 0, A to F. A row lists its pairs of position and value,
  // and on a position that neither it nor same_in_every_row gives it holds its own number. Written
  // out, the rows are 0 0 1 1 1 1, then 0 0 0 2 1 1, then 3 0 3 0 1 3. None is 0 on all of A to D,
  // yet the projections join to such a row: A and B from row 1, C from row 2, D from row 3. In
  // joined, E and F are null because no component holds them.
  const json truth = json::parse(R"({
    "format": 5, "verdict": "not preserving",
    "attributes": ["A", "B", "C", "D", "E", "F"],
    "components": [{"line": 1, "attributes": ["A", "B"]},
                   {"line": 2, "attributes": ["A", "C"]},
                   {"line": 3, "attributes": ["D"]}],
    "dependencies": [
      {"line": 5, "left": [], "right": ["E"], "holds": false,
       "reached": ["B"], "missing": ["E"]},
      {"line": 6, "left": ["E"], "right": ["B"], "holds": true,
       "steps": [{"component": 1, "from": [], "gains": ["B"]}]},
      {"line": 7, "left": ["A"], "right": ["F"], "holds": false,
       "reached": ["A", "B"], "missing": ["F"]}],
    "counts": {"dependencies": 3, "hold": 1, "lost": 2},
    "steps_omitted": 0, "first_lost_line": 5,
    "lossless": false,
    "join_counterexample": {
      "same_in_every_row": [[1, 0], [4, 1]],
      "rows": [[[0, 0]], [[0, 0], [2, 0], [5, 1]], [[3, 0]]],
      "joined": [0, 0, 0, 0, null, null]}})");
  EXPECT_EQ(certificate::check(input, truth), "");
  // The return type must be written out: a plain auto would return a copy, and the edits would
  // change that instead of e.
  auto tableau = [](json& e) -> json& { return e["join_counterexample"]; };
  const struct {
    std::function<void(json&)> edit;
    const char* fault;
  } cases[] = {
      {[&](json& e) { tableau(e)["same_in_every_row"].erase(1); },
       "rows 1 and 2 break {} -> {\"E\"}"},
      {[&](json& e) { tableau(e)["same_in_every_row"][0][1] = 1; },
       "row 1 is 1, not 0, on \"B\" of its component"},
      {[&](json& e) { tableau(e)["same_in_every_row"][1][1] = 0; },
       "row 1 is 0 on \"E\", which no component holds"},
      {[&](json& e) { tableau(e)["same_in_every_row"][1][1] = 2; },
       "row 1 holds 2 on \"E\", which row 2 does not hold first"},
      {[&](json& e) {
         // The value is right, as E is 1 in every row, but a column given for all rows may not be
         // listed in one of them again.
         tableau(e)["rows"][2].push_back({4, 1});
       },
       "row 3 lists \"E\", which same_in_every_row gives"},
      {[&](json& e) {
         // The tableau stays the same and only its writing changes: B's 0 moves from the shared
         // list into each row. The pairs are sorted because positions must rise; row 2, for one,
         // becomes [0,0], [1,0], [2,0], [5,1].
         tableau(e)["same_in_every_row"].erase(0);
         for (json& row : tableau(e)["rows"]) {
           row.push_back({1, 0});
           std::sort(row.begin(), row.end());
         }
       },
       "every row holds 0 on \"B\", yet same_in_every_row does not give it"},
      {[&](json& e) {
         // Row 1 holds 1 on C anyway, since a position left out stands for the row's own number,
         // so writing it is refused.
         tableau(e)["rows"][0].push_back({2, 1});
       },
       "row 1 lists \"C\" with its own 1"},
      {[&](json& e) {
         // The same two pairs in the other order. Keeping positions rising also rules out a
         // position given twice.
         tableau(e)["same_in_every_row"] = {{4, 1}, {1, 0}};
       },
       "position 1 does not come after the one before it"},
      {[&](json& e) {
         // Six attributes have the positions 0 to 5.
         tableau(e)["same_in_every_row"].push_back({6, 1});
       },
       "position 6 is not that of an attribute"},
      {[&](json& e) { tableau(e)["same_in_every_row"][0] = {1}; },
       "which is not a pair of a position and a value"},
      {[&](json& e) {
         // With three rows, a value is 0 or the number of a row, 1 to 3.
         tableau(e)["rows"][2] = {{3, 0}, {5, 4}};
       },
       "4 is no value of a row"},
      {[&](json& e) { tableau(e)["rows"].erase(2); },
       "the rows are not one for each of the 3 components"},
      {[&](json& e) { tableau(e)["joined"][4] = 0; },
       "joined is not null on \"E\""},
      {[&](json& e) { tableau(e)["rows"][1].erase(2); },
       "rows 1 and 2 break {\"A\"} -> {\"F\"}"},
      {[&](json& e) {
         // With B's shared 0, row 1 is now 0 on A, B, C and D. Such a row is just what the tableau
         // of a lossy join must not have.
         tableau(e)["rows"][0] = {{0, 0}, {2, 0}, {3, 0}};
       },
       "row 1 is 0 on every attribute of the components"},
      {[&](json& e) { e["lossless"] = true; },
       "the join is lossless without a witness_component"},
      {[&](json& e) { e["witness_component"] = 1; },
       "a witness_component of a join that is not lossless"},
      {[&](json& e) {
         // A null lossless means undecided. The counterexample goes as well, since it would prove
         // the join lossy, and what remains lacks the field that an undecided join needs.
         e["lossless"] = nullptr;
         e.erase("join_counterexample");
       },
       "the join is not decided, yet join_not_decided is not there"},
  };
  for (const auto& c : cases) {
    json e = truth;
    c.edit(e);
    const std::string fault = certificate::check(input, e);
    EXPECT_NE(fault.find(c.fault), std::string::npos)
        << c.fault << ": the checker says \"" << fault << "\"";
  }
}

TEST(CertificateTest, RejectsWhatIsNotJson) {
  // The object is never closed. The std::string is needed, as a bare literal converts equally well
  // to a string and to a json value, which would make the call ambiguous.
  EXPECT_EQ(certificate::check("A\n", std::string("{\"format\": 1")),
            "the explanation is not JSON");
}

TEST(CertificateTest, ShowsNamesThatAreNotUtf8AsIso88592) {
  // 0xF5 is o with double acute in ISO-8859-2; alone it is not UTF-8.
  const std::string input = "\xF5,B\n\n\xF5->B\n";
  // The name is given here in UTF-8, as JSON shows it, while the input has the single byte, so the
  // checker must convert the input's names before comparing. There are no keys, cover or join
  // fields: those parts may be left out. The extra braces around components and dependencies make
  // each an array of one object.
  const json e = {
      {"format", 5},
      {"verdict", "preserving"},
      {"attributes", {"\xC5\x91", "B"}},
      {"components", {{{"line", 1}, {"attributes", {"\xC5\x91", "B"}}}}},
      {"dependencies",
       {{{"line", 3},
         {"left", {"\xC5\x91"}},
         {"right", {"B"}},
         {"holds", true},
         {"inside", 1}}}},
      {"counts", {{"dependencies", 1}, {"hold", 1}, {"lost", 0}}},
      {"steps_omitted", 0},
      {"first_lost_line", nullptr}};
  EXPECT_EQ(certificate::check(input, e), "");
}

TEST(CertificateTest, TellsNamesThatJsonShowsAlike) {
  // The same o with double acute, once in UTF-8 and once in ISO-8859-2.
  EXPECT_FALSE(certificate::namesDistinct("\xC5\x91\n\n\xF5->A\n"));
  // The same bytes twice are one name used twice, not two names that look alike.
  EXPECT_TRUE(certificate::namesDistinct("\xC5\x91\n\n\xC5\x91->A\n"));
  // Bytes beyond U+10FFFF are not UTF-8: read as ISO-8859-2, they show as
  // the UTF-8 name of the second line.
  EXPECT_FALSE(certificate::namesDistinct(
      "\xF4\x90\x80\x80\n\n\xC3\xB4\xC2\x90\xC2\x80\xC2\x80\n"));
}

}  // namespace
