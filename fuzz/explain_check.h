#ifndef FDPRESERVE_FUZZ_EXPLAIN_CHECK_H_
#define FDPRESERVE_FUZZ_EXPLAIN_CHECK_H_

#include <cstddef>
#include <string>

// Runs explain --json in memory on the bytes of an input whose verdict is
// yes, and aborts with a message unless it writes one JSON document that
// states that verdict and returns its status, and, where the input has at
// most lines lines, the certificate checker accepts that document.
void checkExplain(const std::string& bytes, bool yes, std::size_t lines);

#endif  // FDPRESERVE_FUZZ_EXPLAIN_CHECK_H_
