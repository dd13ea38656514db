#ifndef FDPRESERVE_EXPLAIN_PROPOSAL_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_PROPOSAL_OUTPUT_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

#include "analysis/proposal.h"
#include "model/input.h"

// Which proposal --propose writes.
enum class ProposalKind { none, thirdNormalForm, bcnf };

// The "proposals:" part of the text explanation, in UTF-8 with LF line
// ends: a table of the decomposition read beside the 3NF synthesis and the
// BCNF decomposition, then the components of each and the dependencies the
// BCNF decomposition loses.
void writeProposalsText(const Input& input, const DesignProposals& proposals,
                        std::ostream& out);

// The member "proposals" of the JSON document, preceded by a comma and a
// line end: for the decomposition read, "3nf" and "bcnf", the figures of
// its row, and for the two proposals their components too; a BCNF
// decomposition not made is only {"made": false, "search_complete": false}.
void writeProposalsJson(const Input& input, const DesignProposals& proposals,
                        std::ostream& out);

// Writes the proposal of kind for input, read from bytes, as an input file:
// its components, one a line, an empty line, and input's dependency lines
// byte for byte. The BCNF search and its split without search spend budgets
// of budgetUnits each. Returns the proposal written; one not made (made is
// false) is not written.
Proposal writeProposalInput(std::string_view bytes, const Input& input,
                            ProposalKind kind, std::uint64_t budgetUnits,
                            std::ostream& out);

// Reads input whole with fdpreserve's rules and writes the proposal of kind
// (not none) to out as an input file; a search that its budget cut short
// is said so in one line on notes. Returns 0: the file is written whatever
// its verdicts; or 2, with one line on notes and nothing written, when no
// BCNF decomposition was made within the budgets. A failed read is thrown
// before anything is written.
int propose(std::istream& input, std::ostream& out, ProposalKind kind,
            std::uint64_t budgetUnits, std::ostream& notes);

#endif  // FDPRESERVE_EXPLAIN_PROPOSAL_OUTPUT_H_
