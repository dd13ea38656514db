#ifndef FDPRESERVE_FUZZ_EXPLAIN_CHECK_H_
#define FDPRESERVE_FUZZ_EXPLAIN_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Runs explain --json in memory on the bytes of an input whose verdict is
// yes, and aborts with a message unless it writes one JSON document that
// states that verdict and returns its status, and, where the input has at
// most lines lines, the certificate checker accepts that document.
// The design part is checked within the default budget, and for some inputs
// within a small one too.
void checkExplain(const std::string& bytes, bool yes, std::size_t lines);

// The same within the given budget.
void checkExplain(const std::string& bytes, bool yes, std::size_t lines,
                  std::uint64_t budget);

#endif  // FDPRESERVE_FUZZ_EXPLAIN_CHECK_H_
