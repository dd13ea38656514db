#ifndef FDPRESERVE_EXPLAIN_NAMES_H_
#define FDPRESERVE_EXPLAIN_NAMES_H_

#include <string>
#include <string_view>

#include "model/utf8.h"

// The name as the text output shows it: in UTF-8, and in double quotes with
// backslash escapes when it is empty, begins or ends with a blank (the
// space or another Unicode space separator, such as the no-break space),
// begins with a double quote, or holds control characters (C0, DEL, C1) or
// invisible ones (zero-width, bidirectional controls), so that every name
// can be told apart from its neighbours. Inside the quotes a blank other
// than the space and an invisible character are escaped as \u, like a C1
// control.
std::string shownName(std::string_view name);

// The name in single quotes, for a warning about it, written so that two
// names that look alike can be told apart: valid UTF-8 as it stands but
// with the quote and the backslash escaped, tabs, line feeds and carriage
// returns as \t, \n and \r, control, invisible
// (zero-width, bidirectional control) and blank characters other than the
// space as \x or \u escapes; a name that is not UTF-8 has its bytes from
// 0x80 on as \x escapes.
std::string escapedName(std::string_view name);

// The name as a JSON string, quotes included: in UTF-8, with the quote, the
// backslash and every control character escaped.
std::string jsonName(std::string_view name);

#endif  // FDPRESERVE_EXPLAIN_NAMES_H_
