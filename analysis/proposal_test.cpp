/*
 * Feeds small schemas as text through the reader and checks the 3NF synthesis and BCNF
 * decomposition made from their minimal covers. Expected components are sets of names, so the
 * order of components and of their attributes does not matter. judgeDecomposition judges the BCNF
 * results afresh, while the tests of proposeDesigns look at the verdicts it fills in. Budgets of
 * one unit drive the paths on which the search, and then the split, give up.
 */
#include "analysis/proposal.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/cover.h"
#include "io/reader.h"

namespace {

using NameSets = std::set<std::set<std::string>>;

// Turns attribute ids into names, so an expectation need not know the ids. A set would swallow a
// repeated attribute or a component proposed twice; the two size checks make either fail the test.
NameSets namesOf(const Input& input,
                 const std::vector<std::vector<int>>& components) {
  NameSets out;
  for (const std::vector<int>& c : components) {
    std::set<std::string> names;
    for (int a : c) names.insert(input.names().name(a));
    EXPECT_EQ(names.size(), c.size());
    out.insert(names);
  }
  EXPECT_EQ(out.size(), components.size());
  return out;
}

// Textbook schemas with the decompositions the textbooks give them, and
// the lines of the dependencies that a BCNF decomposition must lose.
struct Textbook {
  const char* what;
  const char* input;
  NameSets synthesis;
  NameSets bcnf;
  std::vector<std::size_t> bcnfLoses;
};

// Each input lists components, a blank line, then dependencies. An added key drops attributes
// latest first: of A, B, X, Y, P, Q, Q goes by P->Q, P stays, Y goes by X->Y, X stays, and B and A
// go by A->B and X->A, leaving X and P.
const Textbook kTextbooks[] = {
    {"street, city and zip: BCNF must lose the key dependency",
     "Street,City,Zip\n\nStreet,City->Zip\nZip->City\n",
     {{"Street", "City", "Zip"}},
     {{"Zip", "City"}, {"Street", "Zip"}},
     {3}},
    {"a chain: both split it the same way",
     "A,B,C\n\nA->B\nB->C\n",
     {{"A", "B"}, {"B", "C"}},
     {{"A", "B"}, {"B", "C"}},
     {}},
    {"no component holds a key, so one is added",
     "A,B,C,D\n\nA->B\nC->D\n",
     {{"A", "B"}, {"C", "D"}, {"A", "C"}},
     {{"A", "B"}, {"C", "D"}, {"A", "C"}},
     {}},
    {"customer, banker and branch: the banker's branch lies in a component",
     "customer_id,employee_id,branch_name,type\n\n"
     "customer_id,employee_id->branch_name,type\n"
     "employee_id->branch_name\n"
     "customer_id,branch_name->employee_id\n",
     {{"customer_id", "employee_id", "type"},
      {"customer_id", "branch_name", "employee_id"}},
     {{"customer_id", "employee_id", "type"}, {"employee_id", "branch_name"}},
     {5}},
    {"student, instructor and department: the smaller component is dropped",
     "s_ID,i_ID,dept_name\n\ni_ID->dept_name\ns_ID,dept_name->i_ID\n",
     {{"s_ID", "i_ID", "dept_name"}},
     {{"i_ID", "dept_name"}, {"s_ID", "i_ID"}},
     {4}},
    {"movies and their stars: the stars split off, nothing lost",
     "title,year,length,genre,studioName,starName\n\n"
     "title,year->length,genre,studioName\n",
     {{"title", "year", "length", "genre", "studioName"},
      {"title", "year", "starName"}},
     {{"title", "year", "length", "genre", "studioName"},
      {"title", "year", "starName"}},
     {}},
    {"attributes only a component names stay, in the key",
     "A,B,X\n\nA->B\n",
     {{"A", "B"}, {"A", "X"}},
     {{"A", "B"}, {"A", "X"}},
     {}},
    {"pairs that reach one another: the key takes one of each pair",
     "U1,V1,U2,V2,T\n\nU1->V1\nV1->U1\nU2->V2\nV2->U2\nU1->T\nU2->T\n",
     {{"U1", "V1", "T"}, {"U2", "V2", "T"}, {"U1", "U2"}},
     {{"U1", "V1", "T"}, {"U2", "V2", "T"}, {"U1", "U2"}},
     {}},
    {"a cycle: every component holds a key, so none is added",
     "A,B,C\n\nA->B\nB->C\nC->A\n",
     {{"A", "B"}, {"B", "C"}, {"C", "A"}},
     {{"A", "B"}, {"B", "C"}, {"C", "A"}},
     {}},
    {"a key attribute that later ones determine is dropped",
     "A,B,X,Y,P,Q\n\nA->B\nB->A\nX->Y\nY->X\nX->A\nP->Q\nQ->P\nP->A\n",
     {{"A", "B"}, {"X", "Y", "A"}, {"P", "Q", "A"}, {"X", "P"}},
     {{"A", "B"}, {"X", "Y", "A"}, {"P", "Q", "A"}, {"X", "P"}},
     {}},
    {"a left side of nothing",
     "A,B\n\n->A\n",
     {{"A"}, {"B"}},
     {{"A"}, {"B"}},
     {}},
};

TEST(ProposalTest, TextbookSchemasGetTheirTextbookDecompositions) {
  for (const Textbook& t : kTextbooks) {
    SCOPED_TRACE(t.what);
    std::istringstream in(t.input);
    const Input read = readInput(in);
    const std::vector<IdDependency> cover = minimalCover(read);
    EXPECT_EQ(namesOf(read, synthesize3nf(read, cover).components),
              t.synthesis);
    Budget budget;
    const Proposal bcnf = decomposeBcnf(read, cover, budget);
    EXPECT_EQ(namesOf(read, bcnf.components), t.bcnf);
    EXPECT_TRUE(bcnf.searchComplete);
    const DecompositionVerdicts v = judgeDecomposition(read, bcnf.components);
    std::vector<std::size_t> lines;
    for (int i : v.lost) lines.push_back(read.dependencyLine(i).number);
    EXPECT_EQ(lines, t.bcnfLoses);
    EXPECT_TRUE(v.lossless);
  }
}

// A schema whose first BCNF decomposition, the first choice at every split,
// loses two dependencies; changing one choice loses only one.
TEST(ProposalTest, TheSearchFindsADecompositionThatLosesFewer) {
  // A component names only A; the other attributes, B to J, enter the relation through the
  // dependencies.
  std::istringstream in(
      "A\n\nE->F\nD->J\nB,F,H,J->I\nF,I->G\nC,D,E->A\nI,J->B\nA->I\n"
      "B,H,I,J->G\nC,E->D\nF,G,I->B\nB,G,H,J->C\nB,F,I,J->F\n");
  const Input read = readInput(in);
  const std::vector<IdDependency> cover = minimalCover(read);
  Budget budget;
  const Proposal p = decomposeBcnf(read, cover, budget);
  EXPECT_TRUE(p.searchComplete);
  EXPECT_EQ(judgeDecomposition(read, p.components).lost.size(), 1u);
}

// The decomposition read, judged as a proposal is: its lost dependencies,
// its join and its lowest normal form.
TEST(ProposalTest, JudgesTheDecompositionRead) {
  // The components share A, which determines B, so the join is lossless. B->C, position 1 in F,
  // lies in neither component and is lost.
  std::istringstream in("A,B\nA,C\n\nA->B\nB->C\n");
  const Input read = readInput(in);
  const DesignProposals p = proposeDesigns(read, analyseDesign(read));
  EXPECT_EQ(p.read.components, 2);
  ASSERT_EQ(p.read.lost, std::vector<int>{1});
  EXPECT_TRUE(p.read.lossless);
  EXPECT_EQ(p.read.lowest.form, NormalForm::bcnf);

  // These components share no attribute, so their join pairs every row with every other and is
  // lossy; the proposals are built from the dependencies and join losslessly whatever
  // decomposition was read.
  std::istringstream lossy("A,B\nC,D\n\nA->B\nB->C\n");
  const Input apart = readInput(lossy);
  const DesignProposals q = proposeDesigns(apart, analyseDesign(apart));
  EXPECT_FALSE(q.read.lossless);
  EXPECT_TRUE(q.synthesisVerdicts.lossless);
  EXPECT_TRUE(q.bcnfVerdicts.lossless);
}

// Past the search's budget the split without search spends one of its own:
// within it, a decomposition in BCNF all the same; past it too, none, and
// the verdicts say nothing of one.
TEST(ProposalTest, PastBothBudgetsNoBcnfDecompositionIsMade) {
  std::istringstream in("Street,City,Zip\n\nStreet,City->Zip\nZip->City\n");
  const Input read = readInput(in);
  const std::vector<IdDependency> cover = minimalCover(read);
  // One unit ends the search early, but the split keeps its default budget. In Street, City, Zip,
  // Zip alone gives City, so Street is dropped and Zip, City is left; the component less City is
  // then Street, Zip.
  Budget search(1);
  const Proposal split = decomposeBcnf(read, cover, search);
  EXPECT_TRUE(split.made);
  EXPECT_FALSE(split.searchComplete);
  EXPECT_FALSE(split.synthesisInBcnf.has_value());
  EXPECT_EQ(namesOf(read, split.components),
            (NameSets{{"Zip", "City"}, {"Street", "Zip"}}));

  // The first call drew on its budget, so this one needs a fresh one; its last argument cuts the
  // split to one unit too.
  Budget again(1);
  const Proposal none = decomposeBcnf(read, cover, again, 1);
  EXPECT_FALSE(none.made);
  EXPECT_FALSE(none.searchComplete);
  EXPECT_TRUE(none.components.empty());
  EXPECT_FALSE(none.synthesisInBcnf.has_value());

  // The search and the split get one unit each. Whether the synthesis is in BCNF is learnt from
  // the BCNF decomposition, so it stays undecided, with third normal form as the bound its
  // construction proves.
  const DesignProposals p = proposeDesigns(read, analyseDesign(read), 1);
  EXPECT_FALSE(p.bcnf.made);
  EXPECT_EQ(p.bcnfVerdicts.components, 0);
  EXPECT_FALSE(p.bcnfVerdicts.lowest.form.has_value());
  EXPECT_FALSE(p.synthesisVerdicts.lowest.decided);
  EXPECT_EQ(p.synthesisVerdicts.lowest.atLeast, NormalForm::third);
  EXPECT_TRUE(p.synthesisVerdicts.lossless);
}

}  // namespace
