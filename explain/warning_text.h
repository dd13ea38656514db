#ifndef FDPRESERVE_EXPLAIN_WARNING_TEXT_H_
#define FDPRESERVE_EXPLAIN_WARNING_TEXT_H_

#include <ostream>
#include <string>

#include "analysis/warnings.h"
#include "model/name_table.h"

// The words of the warnings on an input, in UTF-8, for standard error, the
// JSON document and the web page alike. Names stand in single quotes with
// escapes (see escapedName), so that names that look alike differ.

// The warning's text, without its line: "' Customer' begins with a blank;
// ...".
std::string warningText(const InputWarning& warning, const NameTable& names);

// Writes each warning as a line "<prefix>line n: <text>", then, when some
// were not shown, "<prefix>n more warnings not shown".
void writeWarnings(const InputWarnings& warnings, const NameTable& names,
                   const std::string& prefix, std::ostream& out);

// Writes the warnings as two more members of the JSON document, each
// after a comma and a line end: "warnings": [{"line": n, "text": "..."},
// ...] and "more_warnings": n.
void writeJsonWarnings(const InputWarnings& warnings, const NameTable& names,
                       std::ostream& out);

#endif  // FDPRESERVE_EXPLAIN_WARNING_TEXT_H_
