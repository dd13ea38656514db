#ifndef FDPRESERVE_MODEL_UTF8_H_
#define FDPRESERVE_MODEL_UTF8_H_

#include <string>
#include <string_view>

// Attribute names are byte strings. Shown to people or other programs they
// become UTF-8: bytes that are valid UTF-8 stand as they are, and any other
// name is read as ISO-8859-2, the character set of the report's verdict.

// The length of the UTF-8 sequence at the start of s, or 0 when none
// starts there (s empty included); writes its code point to c.
int utf8SequenceAt(std::string_view s, char32_t& c);

// Whether bytes is valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
bool isUtf8(std::string_view bytes);

// The name in UTF-8: itself when valid UTF-8, else read as ISO-8859-2.
std::string toUtf8(std::string_view name);

#endif  // FDPRESERVE_MODEL_UTF8_H_
