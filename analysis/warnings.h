#ifndef FDPRESERVE_ANALYSIS_WARNINGS_H_
#define FDPRESERVE_ANALYSIS_WARNINGS_H_

#include <cstddef>
#include <vector>

#include "model/input.h"

// What an input holds that its writer most likely did not mean, though it
// is read exactly as written: names keep every byte, so a byte-order mark,
// a blank after a comma or a misspelt name makes another attribute. The
// warnings change nothing that is read or decided.

enum class WarningKind {
  kByteOrderMark,  // the input begins with a UTF-8 byte-order mark
  kBlankAtEnd,     // a name begins or ends with a blank or a tab
  kNotHeld,        // a dependency's name that no component holds
  kLikeHeld,       // ... that differs from a held one only by blanks or case
  kArrowInRight,   // a right side's name holds "->"
  kLooksLike,      // a name that is not UTF-8 shows like a UTF-8 one
  kInvisible,      // a name holds a zero-width or bidirectional control
};

// One warning: its kind, the input line, the name it is about and, for
// kLikeHeld and kLooksLike, the name it is like; for kLikeHeld, the line of
// the first component holding that name; for kInvisible, the character.
struct InputWarning {
  WarningKind kind;
  std::size_t line = 0;
  int name = -1;
  int other = -1;
  std::size_t otherLine = 0;
  char32_t character = 0;
};

struct InputWarnings {
  std::vector<InputWarning> shown;  // in line order, then by kind
  std::size_t more = 0;             // found beyond those shown
};

// The warnings on input, at most one of each kind for each line, the first
// `most` of them in line order and the rest counted. Takes time linear in
// the bytes of the names and memory linear in the names, whatever they are:
// names are compared through keyed hash tables.
InputWarnings warningsOf(const Input& input, std::size_t most = 10);

// Whether c is a character that shows as nothing, or reorders what
// follows it: the zero-width characters and the bidirectional controls.
bool isInvisible(char32_t c);

#endif  // FDPRESERVE_ANALYSIS_WARNINGS_H_
