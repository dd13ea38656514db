#ifndef FDPRESERVE_EXPLAIN_NAMES_H_
#define FDPRESERVE_EXPLAIN_NAMES_H_

#include <string>
#include <string_view>

// Attribute names are byte strings. Shown to people or other programs they
// become UTF-8: bytes that are valid UTF-8 stand as they are, and any other
// name is read as ISO-8859-2, the character set of the report's verdict.

// Whether bytes is valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
bool isUtf8(std::string_view bytes);

// The name in UTF-8: itself when valid UTF-8, else read as ISO-8859-2.
std::string toUtf8(std::string_view name);

// The name as the text output shows it: in UTF-8, and in double quotes with
// backslash escapes when it is empty, begins or ends with a blank (the
// space or another Unicode space separator, such as the no-break space),
// begins with a double quote, or holds control characters (C0, DEL, C1), so
// that every name can be told apart from its neighbours. Inside the quotes
// a blank other than the space is escaped as \u, like a C1 control.
std::string shownName(std::string_view name);

// The name as a JSON string, quotes included: in UTF-8, with the quote, the
// backslash and every control character escaped.
std::string jsonName(std::string_view name);

#endif  // FDPRESERVE_EXPLAIN_NAMES_H_
