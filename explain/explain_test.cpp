#include "explain/explain.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "analysis/explanation.h"
#include "explain/json_output.h"
#include "explain/limits.h"
#include "explain/text_output.h"
#include "model/input.h"
#include "tests/occurrences.h"

namespace {

std::string explained(const std::string& input, const ExplainOptions& options,
                      int expectedStatus) {
  std::istringstream in(input);
  std::ostringstream out;
  EXPECT_EQ(explain(in, out, options), expectedStatus);
  return out.str();
}

// Line numbers count the component lines, the empty line, and the empty
// and repeated dependency lines that are skipped.
TEST(ExplainTest, NumbersTheInputLines) {
  const std::string text =
      explained("A,B\r\nB,C\r\n\r\nA->B\r\n\r\nA->B\r\nB->C\r\n", {}, 0);
  EXPECT_NE(text.find("  R2 (line 2): B, C\n"), std::string::npos);
  EXPECT_NE(text.find("  line 4: A -> B\n"), std::string::npos);
  EXPECT_NE(text.find("  line 7: B -> C\n"), std::string::npos);
  EXPECT_EQ(text.find("line 6"), std::string::npos);
}

// A file of mostly empty lines puts its dependencies past line 2^32; both
// faces write those numbers whole.
TEST(ExplainTest, WritesLineNumbersPastThirtyTwoBits) {
  Input input;
  const int a = input.names().intern("A");
  const int b = input.names().intern("B");
  const int c = input.names().intern("C");
  const int ab[] = {a, b};
  input.addComponent(ab, {1, 0, 4, 5});
  const std::size_t far = (std::size_t{1} << 32) + 3;
  const int left[] = {a};
  const int kept[] = {b};
  const int lost[] = {c};
  input.addDependency(left, kept, {far, 0, 4, 5});
  input.addDependency(left, lost, {far + 2, 0, 4, 5});
  for (const bool json : {false, true}) {
    Explanation explanation(input);
    std::ostringstream out;
    if (json) {
      writeJson(explanation, false, false, out);
      writeJsonEnd(explanation, out);
    } else {
      writeText(explanation, false, out);
    }
    SCOPED_TRACE(out.str());
    const std::string number = std::to_string(far + 2);
    EXPECT_NE(out.str().find(json ? "\"line\": " + number : "line " + number),
              std::string::npos);
    EXPECT_EQ(out.str().find('-'), out.str().find("->"));  // no minus sign
  }
}

// With many components around a lost dependency, six tables tell it, half
// of them holding the missing attribute; the rest are counted.
TEST(ExplainTest, CountsTheTablesItLeavesOut) {
  std::string input;
  for (int k = 0; k < 15; ++k) input += "Y,P" + std::to_string(k) + "\n";
  for (int k = 0; k < 5; ++k) input += "X,Q" + std::to_string(k) + "\n";
  input += "X,R\nU,V\n\nX->Y\nU->V\n";
  const std::string text = explained(input, {}, 1);
  EXPECT_EQ(occurrences(text, "        R"), 6);
  EXPECT_NE(text.find("        R1  Y  P0\n"), std::string::npos);
  EXPECT_NE(text.find("        R3  Y  P2\n"), std::string::npos);
  EXPECT_EQ(text.find("        R4  "), std::string::npos);
  EXPECT_NE(text.find("        R16  X  Q0\n"), std::string::npos);
  EXPECT_NE(text.find("(not shown: 16 components: 15 more like these and 1 "
                      "that holds no\n         attribute of the "
                      "dependency)\n"),
            std::string::npos)
      << text;
  // Beyond 24 attributes, the full rows are described.
  EXPECT_NE(text.find("over all 25\n        attributes: the first holds 0 in "
                      "each, the second 0 in the 1 attribute\n        of Z "
                      "and 1 in the other 24\n"),
            std::string::npos)
      << text;
}

// Components on which the two rows agree tell nothing and are counted.
TEST(ExplainTest, CountsTheComponentsOnWhichTheRowsAgree) {
  const std::string text = explained("A,B\nC\nA,D\n\nA->B\nA->C\n", {}, 1);
  EXPECT_NE(text.find("(not shown: 1 component on which the rows agree)\n"),
            std::string::npos)
      << text;
}

TEST(ExplainTest, TellsMissingAttributesThatNoComponentHolds) {
  const std::string text = explained("A,B\n\nA->B,E,F\nB->A\n", {}, 1);
  EXPECT_NE(text.find("      missing from Z: {E, F}, of which no component "
                      "holds E, F\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  line 4: B -> A\n    holds inside R1\n"),
            std::string::npos);
}

// Past the allowance for closed Zs, a dependency lost because no component
// can gain an attribute is told by what that attribute needs, and its rows
// differ only there; the components holding it are the only tables. The
// same input within the allowance gets the closure.
TEST(ExplainTest, TellsWhatNoComponentCanGain) {
  const std::string input =
      "A0,A1,P0\nA1,A2,P1\nA2,A3,P2\n\nA0->A1\nA1->A2\nA2->A3\n"
      "A1,S->P1\n";
  ExplainOptions none;
  none.mostClosed = 0;
  const std::string text = explained(input, none, 1);
  EXPECT_NE(text.find("      no component can derive P1: every derivation of "
                      "it needs S, which nothing\n        derives and no "
                      "component holding P1 holds; so Z = every attribute "
                      "but\n        {P1} holds the left side, and no "
                      "component can add to it\n      missing from Z: "
                      "{P1}\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("        R2  A1  A2  P1\n            0   0   0\n"
                      "            0   0   1\n        (not shown: 2 "
                      "components on which the rows agree)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("            0   0   0   0   1   0   0   0\n"),
            std::string::npos)
      << text;
  const std::string closed = explained(input, {}, 1);
  EXPECT_NE(closed.find("the components derive Z = {A1, A2, A3, S} from the "
                        "left side\n"),
            std::string::npos)
      << closed;
}

// A large explanation puts its summary first, lists every lost dependency
// but tells only the first few of each kind whole, counts the dependencies
// that hold beyond those, and shortens long sets; --all shows everything.
TEST(ExplainTest, ShortensALargeExplanationUnlessAllIsAsked) {
  std::string input = "A,B";
  for (int i = 1; i <= 20; ++i) input.append(",C").append(std::to_string(i));
  input += "\nB,D\nE,F\n\nA->B\nB->D\nA->D\nA,B->A\nG,E->G\n";
  for (int i = 1; i <= 20; ++i) {
    const std::string c = std::string("C").append(std::to_string(i));
    input += c + "->A\n" + c + "->D\n";
    if (i <= 10) input += c + "->E\n";
  }
  // 23 hold inside a component, 21 through components, 1 trivially (G lies
  // in no component), and the 10 into E are lost.
  const std::string text = explained(input, {}, 1);
  EXPECT_EQ(text.rfind("Summary: 45 of 55 dependencies hold and 10 are lost, "
                       "the first on line 12 (C1 ->\n         E): not "
                       "preserving.\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("  R1 (line 1): A, B, C1, C2, C3, C4, C5, C6, C7, C8, "
                      "C9, C10, C11, C12, C13, C14\n      and 6 more; --all "
                      "lists them\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(occurrences(text, "    holds inside R"), 5);
  EXPECT_EQ(occurrences(text, "    holds through "), 5);
  EXPECT_EQ(occurrences(text, "    holds: its right side lies in its left"), 1);
  EXPECT_EQ(occurrences(text, "-> E\n    LOST\n"), 5);
  EXPECT_EQ(occurrences(text, "-> E\n    LOST: the components derive Z = "), 5);
  EXPECT_NE(text.find("  (not shown: 34 more that hold, 18 inside a component "
                      "and 16 through\n   components; --all lists them)\n"),
            std::string::npos)
      << text;

  ExplainOptions all;
  all.all = true;
  const std::string every = explained(input, all, 1);
  EXPECT_EQ(every.find("--all lists them"), std::string::npos);
  EXPECT_EQ(occurrences(every, "    holds inside R"), 23);
  EXPECT_EQ(occurrences(every, "-> E\n    LOST\n"), 10);
}

// A wide component's table keeps the columns that tell the story: those of
// the dependency and those on which the rows agree.
TEST(ExplainTest, CutsTheTablesOfWideComponents) {
  std::string input = "A,B";
  for (int i = 1; i <= 30; ++i) input.append(",C").append(std::to_string(i));
  input += ",K\nK,D\n\nA->D\nA->K\n";
  const std::string text = explained(input, {}, 1);
  EXPECT_NE(text.find("        R1  A  B  C1  C2  C3  C4  C5  C6  C7  C8  C9  "
                      "C10  C11  C12  C13  C14  K\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("            (not shown: 16 more columns, on which the "
                      "rows differ; --all shows\n             them)\n"),
            std::string::npos)
      << text;
  ExplainOptions all;
  all.all = true;
  EXPECT_EQ(explained(input, all, 1).find("more columns"), std::string::npos);
}

TEST(ExplainTest, WritesJsonWhenAsked) {
  ExplainOptions options;
  options.json = true;
  const std::string json = explained("A,B\nA,C\n\nA->B\nB->C\n", options, 1);
  EXPECT_EQ(json,
            "{\n\"format\": 5,\n\"attributes\": [\"A\", \"B\", "
            "\"C\"],\n\"components\": [\n"
            "{\"line\": 1, \"attributes\": [\"A\", \"B\"], \"keys\": "
            "[[\"A\"]], \"keys_complete\": true, \"projected\": "
            "[{\"left\": [\"A\"], \"right\": [\"B\"]}], "
            "\"projected_complete\": true, \"normal_form\": \"BCNF\"},\n"
            "{\"line\": 2, \"attributes\": [\"A\", \"C\"], \"keys\": "
            "[[\"A\"]], \"keys_complete\": true, \"projected\": "
            "[{\"left\": [\"A\"], \"right\": [\"C\"]}], "
            "\"projected_complete\": true, \"normal_form\": \"BCNF\"}\n],\n"
            "\"dependencies\": [\n"
            "{\"line\": 4, \"left\": [\"A\"], \"right\": [\"B\"], \"holds\": "
            "true, \"inside\": 1},\n"
            "{\"line\": 5, \"left\": [\"B\"], \"right\": [\"C\"], \"holds\": "
            "false, \"reached\": [\"B\"], \"missing\": [\"C\"]}\n],\n"
            "\"counts\": {\"dependencies\": 2, \"hold\": 1, \"lost\": 1},\n"
            "\"steps_omitted\": 0,\n"
            "\"first_lost_line\": 5,\n\"lossless\": true,\n"
            "\"witness_component\": 1,\n"
            "\"repair\": {\"added\": [{\"attributes\": [\"B\", \"C\"], "
            "\"mends\": [5], \"keys\": [[\"B\"]], \"keys_complete\": true, "
            "\"projected\": [{\"left\": [\"B\"], \"right\": [\"C\"]}], "
            "\"projected_complete\": true, \"normal_form\": \"BCNF\"}], "
            "\"key\": null},\n"
            "\"keys\": [[\"A\"]],\n\"keys_complete\": true,\n"
            "\"cover\": [{\"left\": [\"A\"], \"right\": [\"B\"]}, "
            "{\"left\": [\"B\"], \"right\": [\"C\"]}],\n"
            "\"proposals\": {\n"
            "\"read\": {\"component_count\": 2, \"preserving\": false, "
            "\"lost\": [5], \"lossless\": true, \"lowest_normal_form\": "
            "\"BCNF\"},\n"
            "\"3nf\": {\"components\": [[\"A\", \"B\"], [\"B\", \"C\"]], "
            "\"component_count\": 2, \"preserving\": true, \"lost\": [], "
            "\"lossless\": true, \"lowest_normal_form\": \"BCNF\"},\n"
            "\"bcnf\": {\"components\": [[\"A\", \"B\"], [\"B\", \"C\"]], "
            "\"component_count\": 2, \"preserving\": true, \"lost\": [], "
            "\"lossless\": true, \"lowest_normal_form\": \"BCNF\", "
            "\"search_complete\": true}\n},\n"
            "\"warnings\": [],\n\"more_warnings\": 0,\n"
            "\"verdict\": \"not preserving\"\n}\n");
}

// On a chain of n links with every a_i -> a_n, the derivations hold about
// n^2 names: the JSON document writes them up to its allowance, which the
// input's size sets, and leaves out the later ones; --all writes them all.
TEST(ExplainTest, KeepsTheDerivationsToTheirAllowance) {
  const int n = 400;
  std::string input;
  for (int i = 0; i < n; ++i) {
    input += "a" + std::to_string(i) + ",a" + std::to_string(i + 1) + "\n";
  }
  input += "\n";
  for (int i = 0; i < n; ++i) {
    input += "a" + std::to_string(i) + "->a" + std::to_string(i + 1) + "\n";
    input += "a" + std::to_string(i) + "->a" + std::to_string(n) + "\n";
  }
  ExplainOptions options;
  options.json = true;
  // Each step of the chain names one attribute it is from and one it gains.
  const std::string json = explained(input, options, 0);
  const long names = 2L * occurrences(json, "{\"component\": ");
  EXPECT_GE(names, kLeastStepNames);
  EXPECT_LE(names, kLeastStepNames + 2L * n);
  EXPECT_EQ(json.find("\"steps_omitted\": 0,"), std::string::npos);
  options.all = true;
  const std::string all = explained(input, options, 0);
  EXPECT_EQ(occurrences(all, "{\"component\": "), n * (n + 1) / 2 - 1);
  EXPECT_NE(all.find("\"steps_omitted\": 0,"), std::string::npos);
}

// A wide schema's text keeps to 80 columns: its lists wrap, and a
// counterexample table wider than that is told instead of drawn.
TEST(ExplainTest, KeepsWideSchemasToEightyColumns) {
  std::string names;
  for (int k = 0; k < 12; ++k)
    names.append("Attribute").append(std::to_string(k)).append(",");
  const std::string text = explained(
      names +
          "K\nK,M\n\nK->M\nAttribute0,Attribute1,Attribute2,Attribute3,"
          "Attribute4,Attribute5,Attribute6->M\n",
      {}, 1);
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
  }
  EXPECT_NE(text.find("\n        R1  Attribute0  Attribute1  Attribute2  "
                      "Attribute3  Attribute4  K\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(not shown: 7 more columns, the rows agreeing on 2 and "
                      "differing on\n             5; --all shows them)\n"),
            std::string::npos)
      << text;
  // With --all, no column is left out: the table is told in words.
  ExplainOptions all;
  all.all = true;
  const std::string every = explained(
      names +
          "K\nK,M\n\nK->M\nAttribute0,Attribute1,Attribute2,Attribute3,"
          "Attribute4,Attribute5,Attribute6->M\n",
      all, 1);
  EXPECT_NE(
      every.find("\n        R1 over its 13 attributes: the first row holds 0 "
                 "in each, the second 0\n          in the 7 attributes of Z "
                 "and 1 in the other 6\n        R2  K  M\n"),
      std::string::npos)
      << every;
  EXPECT_NE(text.find("\n  R1 (line 1): Attribute0, Attribute1, Attribute2, "
                      "Attribute3, Attribute4,\n      Attribute5,"),
            std::string::npos)
      << text;
  // A lossy join's tableau likewise.
  const std::string lossy = explained(names + "K\nM\n\n", {}, 0);
  for (std::size_t at = 0, end; at < lossy.size(); at = end + 1) {
    end = lossy.find('\n', at);
    EXPECT_LE(end - at, 80u) << lossy.substr(at, end - at);
  }
  EXPECT_NE(lossy.find("\n    R1 over its 13 attributes: 2 distinct rows, too "
                       "wide to draw in 80 columns;\n"),
            std::string::npos)
      << lossy;
}

// A sink that takes the first bytes and fails every write after them, as
// a pipe does whose reader has gone.
class FailingSink : public std::streambuf {
 public:
  explicit FailingSink(std::size_t room) : room(room) {}
  std::size_t taken = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    if (taken + static_cast<std::size_t>(n) > room) return 0;
    taken += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    return xsputn(nullptr, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t room;
};

// Once a write fails the explanation stops and says so by its status, in
// text and JSON and whatever the verdict would have been, instead of going
// on to the end for nobody.
TEST(ExplainTest, StopsAtTheFirstFailedWrite) {
  std::string input;
  for (int k = 0; k < 20000; ++k)
    input.append("A").append(std::to_string(k)).append(",B\n");
  input += "\n";
  for (int k = 0; k < 20000; ++k)
    input.append("A").append(std::to_string(k)).append("->C\n");
  for (bool json : {false, true}) {
    SCOPED_TRACE(json);
    FailingSink sink(1000);
    std::ostream out(&sink);
    std::istringstream in(input);
    ExplainOptions options;
    options.json = json;
    EXPECT_EQ(explain(in, out, options), 2);
    EXPECT_LE(sink.taken, 1000u);
  }
}

}  // namespace
