/*
 * Reports design proposals as a table with lists for the terminal, as a JSON member and as a new
 * input file. The two reports walk the same three rows, each pairing a set of verdicts with its
 * proposal; the row of the decomposition read has verdicts only, so its proposal pointer is tested
 * before use. They take proposals already made, while the input file is built from one computed
 * afresh from a minimal cover. The command wraps that last path: it reads the whole source, parses
 * the copy and turns the outcome into an exit status.
 */
#include "explain/proposal_output.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "explain/names.h"
#include "explain/prose.h"
#include "explain/wording.h"
#include "io/chunked_writer.h"
#include "io/reader.h"
#include "io/repaired_input.h"

namespace {

// Components and lost dependencies of a proposal named in the text at
// most; the JSON and the proposal file hold all.
constexpr int kMostNamed = 20;

// The lowest normal form of a row, as the text shows it.
std::string lowestText(const LowestForm& lowest) {
  // Asked first, because an undecided row has only a lower bound to show; a decided one without a
  // form gives "none".
  if (!lowest.decided) {
    return std::string("at least ") + normalFormName(lowest.atLeast);
  }
  return lowest.form ? normalFormName(*lowest.form) : "none";
}

// Counts bytes, so it lines up columns only for text of one byte a character, such as the labels
// and verdicts given here; longer text comes back uncut.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Borrows from the DesignProposals being written, so a row must not outlive it.
struct Row {
  const char* label;
  const char* jsonName;
  const DecompositionVerdicts* verdicts;
  const Proposal* proposal;  // none for the decomposition read
};

}  // namespace

void writeProposalsText(const Input& input, const DesignProposals& p,
                        std::ostream& stream) {
  ChunkedWriter out(stream);
  const NameTable& ids = input.names();
  // The comma joins the word still pending in the paragraph and the blank after it ends that word,
  // so a line may break after "A," but never before the comma.
  auto list = [&](Paragraph& line, std::span<const int> attributes) {
    const char* separator = "";
    for (int a : attributes) {
      line << separator;
      line.name(shownName(ids.name(a)));
      separator = ", ";
    }
  };
  const Row rows[] = {
      {"read", "read", &p.read, nullptr},
      {"3NF synthesis", "3nf", &p.synthesisVerdicts, &p.synthesis},
      {"BCNF", "bcnf", &p.bcnfVerdicts, &p.bcnf},
  };
  if (p.synthesis.components.empty()) {
    out << "\nproposals: none: the input names no attribute.\n";
    return;
  }
  out << "\nproposals: the decomposition read beside a 3NF synthesis and a "
         "BCNF\n  decomposition of all the attributes:\n"
      << "                   components  preserving       lossless  lowest "
         "form\n";
  for (const Row& row : rows) {
    const DecompositionVerdicts& v = *row.verdicts;
    if (row.proposal && !row.proposal->made) {
      out << "  " << padded(row.label, 16) << " not made within the budget\n";
      continue;
    }
    std::string preserving = "yes";
    if (!v.lost.empty()) {
      preserving = "no (" + std::to_string(v.lost.size()) + " lost)";
    }
    const std::string components = std::to_string(v.components);
    // The count is right-aligned to end in column 29, under the end of "components": 12 gets 9
    // blanks before it. The minimum keeps the unsigned subtraction from wrapping when the count
    // has more than 11 digits.
    out << "  " << padded(row.label, 16)
        << std::string(11 - std::min<std::size_t>(components.size(), 11), ' ')
        << components << "  " << padded(preserving, 17)
        << padded(v.lossless ? "yes" : "no", 10) << lowestText(v.lowest)
        << '\n';
  }
  for (const Row& row : rows) {
    if (!row.proposal) continue;
    const std::vector<std::vector<int>>& components = row.proposal->components;
    out << "  " << row.label << ":";
    if (!row.proposal->made) {
      out << " not made: the search stopped at its budget, and the split\n"
             "    without search at its own; raise --budget\n";
      continue;
    }
    if (components.empty()) out << " no component";
    out << '\n';
    // The first kMostNamed items, each on a line of its own, and the count
    // of the rest.
    auto lines = [&](int items, auto&& line, const char* one,
                     const char* many) {
      const int named = std::min(items, kMostNamed);
      for (int k = 0; k < named; ++k) {
        // Lives for one round, so that its destructor ends the line before the next item or the
        // count is written to out directly.
        Paragraph paragraph(out, "    ", "      ");
        line(paragraph, k);
      }
      if (named < items) {
        out << "    (not shown: ";
        count(out, items - named, one, many);
        out << ")\n";
      }
    };
    lines(
        static_cast<int>(components.size()),
        [&](Paragraph& line, int k) { list(line, components[k]); },
        "more component", "more components");
    const std::vector<int>& lost = row.verdicts->lost;
    lines(
        static_cast<int>(lost.size()),
        [&](Paragraph& line, int k) {
          // lost holds indices of dependencies; the reader is given the line number in the input
          // instead.
          const int i = lost[k];
          line << "loses line " << input.dependencyLine(i).number << ": ";
          list(line, input.left(i));
          line << " -> ";
          list(line, input.right(i));
        },
        "more lost dependency", "more lost dependencies");
    // Reached only by a proposal that was made, so the components above stand; only the search for
    // better ones was cut short.
    if (!row.proposal->searchComplete) {
      out << "    the search for a decomposition that loses fewer "
             "dependencies stopped\n    at its budget, and what it had not "
             "decided was split without search;\n    raise --budget to search "
             "further\n";
    }
  }
  out << "Run fdpreserve-explain --propose 3nf or --propose bcnf on the input "
         "to get\neither as an input file.\n";
}

void writeProposalsJson(const Input& input, const DesignProposals& p,
                        std::ostream& stream) {
  ChunkedWriter out(stream);
  const NameTable& ids = input.names();
  auto list = [&](std::span<const int> attributes) {
    writeJsonNames(out, attributes, [&](int a) { return ids.name(a); });
  };
  const Row rows[] = {
      {"read", "read", &p.read, nullptr},
      {"3NF synthesis", "3nf", &p.synthesisVerdicts, &p.synthesis},
      {"BCNF", "bcnf", &p.bcnfVerdicts, &p.bcnf},
  };
  out << ",\n\"proposals\": {";
  const char* separator = "\n";
  for (const Row& row : rows) {
    const DecompositionVerdicts& v = *row.verdicts;
    out << separator << '"' << row.jsonName << "\": {";
    // Set before the row can be skipped, so that a row after one not made still gets its comma.
    separator = ",\n";
    if (row.proposal && !row.proposal->made) {
      out << "\"made\": false, \"search_complete\": false}";
      continue;
    }
    if (row.proposal) {
      out << "\"components\": [";
      const char* comma = "";
      for (const std::vector<int>& c : row.proposal->components) {
        out << comma;
        list(c);
        comma = ", ";
      }
      out << "], ";
    }
    out << "\"component_count\": " << v.components
        << ", \"preserving\": " << (v.lost.empty() ? "true" : "false")
        << ", \"lost\": [";
    const char* comma = "";
    for (int i : v.lost) {
      out << comma << input.dependencyLine(i).number;
      comma = ", ";
    }
    out << "], \"lossless\": " << (v.lossless ? "true" : "false")
        << ", \"lowest_normal_form\": ";
    // Three outcomes: "undecided" with a lower bound in a member of its own, the name of the form,
    // or null when it was decided that there is none.
    if (!v.lowest.decided) {
      out << "\"undecided\", \"lowest_at_least\": \""
          << normalFormName(v.lowest.atLeast) << '"';
    } else if (v.lowest.form) {
      out << '"' << normalFormName(*v.lowest.form) << '"';
    } else {
      out << "null";
    }
    // Compared by address, which singles out the BCNF row; a synthesis that was made has no such
    // member.
    if (row.proposal == &p.bcnf) {
      out << ", \"search_complete\": "
          << (p.bcnf.searchComplete ? "true" : "false");
    }
    out << '}';
  }
  out << "\n}";
}

Proposal writeProposalInput(std::string_view bytes, const Input& input,
                            ProposalKind kind, std::uint64_t budgetUnits,
                            std::ostream& out) {
  assert(kind != ProposalKind::none);
  const std::vector<IdDependency> cover = minimalCover(input);
  Proposal proposal;
  if (kind == ProposalKind::thirdNormalForm) {
    proposal = synthesize3nf(input, cover);
  } else {
    Budget budget(budgetUnits);
    proposal = decomposeBcnf(input, cover, budget, budgetUnits);
    // Nothing has gone to out yet, so the caller can report the failure without a partial file.
    if (!proposal.made) return proposal;
  }
  const NameTable& ids = input.names();
  std::vector<std::vector<std::string>> components;
  for (const std::vector<int>& c : proposal.components) {
    std::vector<std::string> names;
    for (int a : c) names.push_back(ids.name(a));
    components.push_back(std::move(names));
  }
  writeProposedInput(bytes, input, components, out);
  return proposal;
}

int propose(std::istream& source, std::ostream& out, ProposalKind kind,
            std::uint64_t budgetUnits, std::ostream& notes) {
  // The file keeps the input's bytes, so they are read whole first.
  const std::string bytes(std::istreambuf_iterator<char>(source), {});
  // source is used up by now, so the parser gets a stream over the copy, and the dependency lines
  // copied later come from the very bytes it parsed.
  std::istringstream kept(bytes);
  const Input read = readInput(kept);
  const Proposal written =
      writeProposalInput(bytes, read, kind, budgetUnits, out);
  if (!written.made) {
    notes << "fdpreserve-explain: no BCNF decomposition was made within the "
             "budget (raise --budget)\n";
    return 2;
  }
  // This note goes with a file that was written, so the status stays 0.
  if (!written.searchComplete) {
    notes << "fdpreserve-explain: the search for a BCNF decomposition that "
             "loses fewer dependencies stopped at its budget (raise "
             "--budget)\n";
  }
  return 0;
}
