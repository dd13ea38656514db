// Draws many small random input files, odd bytes and names included, and
// checks both proposals against checkers written from the definitions: the
// file of each reads back with every attribute in some component, no
// component inside another and the dependency lines unchanged; the 3NF
// synthesis preserves every dependency, joins losslessly and has every
// component in 3NF; the BCNF decomposition joins losslessly, has every
// component in BCNF and names as lost exactly the dependencies that the
// projections lose.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/cover.h"
#include "analysis/proposal.h"
#include "explain/proposal_output.h"
#include "io/reader.h"
#include "io/repaired_input.h"
#include "tests/design_oracle.h"
#include "tests/join_oracle.h"
#include "tests/oracle.h"
#include "tests/random_inputs.h"
#include "tests/random_schema.h"

namespace {

unsigned seed() {
  const char* text = std::getenv("FDPRESERVE_SEED");
  return text ? std::strtoul(text, nullptr, 10) : 20261221u;
}

// The lowest normal form among the components of an input file, from the
// definitions by trying every subset; BCNF when it has none.
NormalForm lowestByDefinition(const std::string& file) {
  std::istringstream in(file);
  const Input read = readInput(in);
  const DesignOracle oracle(read);
  NormalForm lowest = NormalForm::bcnf;
  for (int j = 0; j < read.componentCount(); ++j) {
    lowest = std::min(lowest, oracle.form(oracle.maskOf(read.component(j))));
  }
  return lowest;
}

Names sorted(Names names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The bytes of an input file after its first empty line, where a
// proposal's file takes them up unchanged; nothing when it has none.
std::string dependencyBlock(const std::string& text) {
  std::istringstream in(text);
  const Input read = readInput(in);
  return text.substr(read.dependenciesBegin());
}

std::string proposalFile(const std::string& text, ProposalKind kind,
                         std::uint64_t budget = Budget::kDefault) {
  std::istringstream in(text);
  const Input read = readInput(in);
  std::ostringstream out;
  writeProposalInput(text, read, kind, budget, out);
  return out.str();
}

// The checks every proposal file passes; returns it read back.
std::vector<Names> checkedFile(const std::string& text,
                               const std::string& file) {
  const ReadInput original(text);
  const ReadInput back(file);
  // The dependency lines stand as they were, and read the same.
  const std::string block = dependencyBlock(text);
  EXPECT_GE(file.size(), block.size());
  EXPECT_EQ(file.substr(file.size() - std::min(block.size(), file.size())),
            block);
  EXPECT_EQ(back.fds(), original.fds());
  // Every attribute named is in some component, and no component lies
  // inside another.
  std::vector<Names> components = back.components();
  std::set<std::string> held;
  for (const Names& c : components) held.insert(c.begin(), c.end());
  std::set<std::string> named;
  for (const Names& c : original.components()) named.insert(c.begin(), c.end());
  for (const Fd& d : original.fds()) {
    named.insert(d.first.begin(), d.first.end());
    named.insert(d.second.begin(), d.second.end());
  }
  EXPECT_EQ(held, named);
  for (std::size_t j = 0; j < components.size(); ++j) {
    const Names r = sorted(components[j]);
    for (std::size_t k = 0; k < components.size(); ++k) {
      const Names s = sorted(components[k]);
      if (j != k) {
        EXPECT_FALSE(std::includes(s.begin(), s.end(), r.begin(), r.end()))
            << "component " << j << " lies in " << k;
      }
    }
  }
  return components;
}

// Inputs of both generators: five names and odd bytes, or six names with
// blanks and repeats.
std::vector<std::string> randomTexts(int count) {
  std::mt19937 rng(seed());
  RandomInputShape shape;
  shape.pool = {"A", "B", "C", "D", "", " ", "e f", "g\r"};
  shape.oddBytes = true;
  std::vector<std::string> texts;
  for (int n = 0; n < count; ++n) {
    texts.push_back(n % 2 == 0 ? randomInput(rng, shape)
                               : inputText(randomCase(rng)));
  }
  return texts;
}

TEST(ProposalPropertyTest, SynthesisPreservesJoinsLosslesslyAndIsIn3nf) {
  int texts = 0;
  for (const std::string& text : randomTexts(3000)) {
    SCOPED_TRACE("case " + std::to_string(texts++) + ":\n" + text);
    const std::string file = proposalFile(text, ProposalKind::thirdNormalForm);
    SCOPED_TRACE("proposal:\n" + file);
    const std::vector<Names> components = checkedFile(text, file);
    const std::vector<Fd> f = ReadInput(text).fds();
    if (components.empty()) continue;
    const std::optional<std::vector<bool>> kept =
        preservedByDefinition(components, f);
    ASSERT_TRUE(kept);
    for (std::size_t i = 0; i < kept->size(); ++i) {
      EXPECT_TRUE((*kept)[i]) << "dependency " << i << " lost";
    }
    EXPECT_TRUE(losslessByChase(components, f));
    EXPECT_GE(lowestByDefinition(file), NormalForm::third);
  }
}

// The closure of z under input's dependencies, from the definition.
std::set<int> closureOf(const Input& input, std::set<int> z) {
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < input.dependencyCount(); ++i) {
      std::span<const int> x = input.left(i);
      if (std::all_of(x.begin(), x.end(), [&](int a) { return z.count(a); })) {
        for (int b : input.right(i)) grew |= z.insert(b).second;
      }
    }
  }
  return z;
}

// The synthesis adds a key of its own only when none of the components
// made of the cover's left sides holds one, by the definition of a key.
TEST(ProposalPropertyTest, SynthesisAddsAKeyOnlyWhenNoComponentHoldsOne) {
  int held = 0;
  int texts = 0;
  for (const std::string& text : randomTexts(3000)) {
    SCOPED_TRACE("case " + std::to_string(texts++) + ":\n" + text);
    std::istringstream in(text);
    const Input read = readInput(in);
    const std::vector<IdDependency> cover = minimalCover(read);
    const std::vector<int> universe = namedAttributes(read);
    // The components of the cover's left sides, each with its right sides.
    std::vector<std::set<int>> made;
    for (const IdDependency& d : cover) {
      const std::set<int> left(d.left.begin(), d.left.end());
      std::set<int> c = left;
      for (const IdDependency& e : cover) {
        if (std::set<int>(e.left.begin(), e.left.end()) == left) {
          c.insert(e.right.begin(), e.right.end());
        }
      }
      made.push_back(c);
    }
    const bool keyHeld = std::any_of(made.begin(), made.end(), [&](auto& c) {
      return closureOf(read, c).size() >= universe.size();
    });
    if (!keyHeld) continue;
    ++held;
    for (const std::vector<int>& c : synthesize3nf(read, cover).components) {
      const std::set<int> got(c.begin(), c.end());
      EXPECT_TRUE(std::find(made.begin(), made.end(), got) != made.end());
    }
  }
  EXPECT_GT(held, 300);
}

TEST(ProposalPropertyTest, BcnfIsLosslessInBcnfAndNamesWhatItLoses) {
  int losing = 0;
  int texts = 0;
  for (const std::string& text : randomTexts(3000)) {
    SCOPED_TRACE("case " + std::to_string(texts++) + ":\n" + text);
    const std::string file = proposalFile(text, ProposalKind::bcnf);
    SCOPED_TRACE("proposal:\n" + file);
    const std::vector<Names> components = checkedFile(text, file);
    const std::vector<Fd> f = ReadInput(text).fds();
    EXPECT_EQ(lowestByDefinition(file), NormalForm::bcnf);
    if (!components.empty()) {
      EXPECT_TRUE(losslessByChase(components, f));
    }

    // The verdicts the explanation shows, against the definitions.
    std::istringstream in(text);
    const Input read = readInput(in);
    const DesignProposals p = proposeDesigns(read, analyseDesign(read));
    EXPECT_TRUE(p.bcnf.searchComplete);
    ASSERT_EQ(p.bcnf.components.size(), components.size());
    // Without a component no attribute is named, nor lost.
    std::vector<int> lost;
    if (!components.empty()) {
      const std::optional<std::vector<bool>> kept =
          preservedByDefinition(components, f);
      ASSERT_TRUE(kept);
      for (std::size_t i = 0; i < kept->size(); ++i) {
        if (!(*kept)[i]) lost.push_back(static_cast<int>(i));
      }
    }
    EXPECT_EQ(p.bcnfVerdicts.lost, lost);
    EXPECT_EQ(p.bcnfVerdicts.lossless, !components.empty());
    EXPECT_TRUE(p.synthesisVerdicts.lost.empty());
    EXPECT_EQ(p.synthesisVerdicts.lossless, !components.empty());
    // The lowest normal forms of the three rows, against the definitions.
    if (!components.empty()) {
      EXPECT_EQ(p.bcnfVerdicts.lowest.form, NormalForm::bcnf);
      EXPECT_EQ(p.synthesisVerdicts.lowest.form,
                lowestByDefinition(
                    proposalFile(text, ProposalKind::thirdNormalForm)));
    }
    if (read.componentCount() > 0) {
      EXPECT_EQ(p.read.lowest.form, lowestByDefinition(text));
    }
    losing += !lost.empty();
  }
  // Some schemas force a BCNF decomposition to lose a dependency.
  EXPECT_GT(losing, 30);
}

TEST(ProposalPropertyTest, SmallBudgetsStayLosslessAndInBcnf) {
  int cut = 0;
  int unmade = 0;
  int texts = 0;
  for (const std::string& text : randomTexts(600)) {
    SCOPED_TRACE("case " + std::to_string(texts++) + ":\n" + text);
    std::istringstream in(text);
    const Input read = readInput(in);
    const std::vector<IdDependency> cover = minimalCover(read);
    const std::vector<Fd> f = ReadInput(text).fds();
    for (std::uint64_t units : {1, 3, 10, 40}) {
      Budget budget(units);
      const Proposal p = decomposeBcnf(read, cover, budget);
      EXPECT_TRUE(p.made);
      // With a small budget for the split without search too, the same
      // decomposition or none at all.
      Budget again(units);
      const Proposal q = decomposeBcnf(read, cover, again, units * 4);
      if (q.made) {
        EXPECT_EQ(q.components, p.components);
      } else {
        EXPECT_TRUE(q.components.empty());
        EXPECT_FALSE(q.searchComplete);
        ++unmade;
      }
      std::ostringstream file;
      {
        std::vector<std::vector<std::string>> names;
        for (const std::vector<int>& c : p.components) {
          names.emplace_back();
          for (int a : c) names.back().push_back(read.names().name(a));
        }
        writeProposedInput(text, read, names, file);
      }
      EXPECT_EQ(lowestByDefinition(file.str()), NormalForm::bcnf);
      std::vector<Names> components;
      for (const std::vector<int>& c : p.components) {
        Names names;
        for (int a : c) names.push_back(read.names().name(a));
        components.push_back(names);
      }
      if (!components.empty()) {
        EXPECT_TRUE(losslessByChase(components, f));
      }
      EXPECT_EQ(p.searchComplete, !budget.spent());
      cut += !p.searchComplete;
    }
  }
  EXPECT_GT(cut, 300);
  EXPECT_GT(unmade, 30);
}

// The same schema read twice, under two hash keys, gets the same proposals.
TEST(ProposalPropertyTest, ProposalsDoNotDependOnTheHashKey) {
  for (const std::string& text : randomTexts(300)) {
    for (ProposalKind kind :
         {ProposalKind::thirdNormalForm, ProposalKind::bcnf}) {
      std::string files[2];
      for (std::string& file : files) {
        std::istringstream in(text);
        const Input read = readInput(in, {}, HashKey::random());
        std::ostringstream out;
        writeProposalInput(text, read, kind, Budget::kDefault, out);
        file = out.str();
      }
      EXPECT_EQ(files[0], files[1]) << text;
    }
  }
}

}  // namespace
