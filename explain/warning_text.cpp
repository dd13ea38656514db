/*
 * Turns the warnings on an input into English sentences and writes them as plain lines or as JSON
 * members. Both writers take their words from warningText, so the two forms cannot drift apart. A
 * warning refers to names through the name table, so it must be read with the table it was made
 * for.
 */
#include "explain/warning_text.h"

#include <string_view>

#include "explain/names.h"

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's bytes, so it must not outlive them. A name of nothing but
// blanks and tabs comes back empty.
std::string_view trimmed(std::string_view name) {
  while (!name.empty() && isBlankOrTab(name.front())) name.remove_prefix(1);
  while (!name.empty() && isBlankOrTab(name.back())) name.remove_suffix(1);
  return name;
}

// "a blank" or "a tab", for the byte c.
const char* blankWord(char c) { return c == '\t' ? "a tab" : "a blank"; }

// Takes four hex digits from the highest down: 0x200B gives 2, 0, 0, B and so "U+200B". A value
// above 0xFFFF would lose its upper digits.
std::string codePoint(char32_t c) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = "U+";
  for (int k = 3; k >= 0; --k) out += kDigits[(c >> (4 * k)) & 0xF];
  return out;
}

bool isBidiControl(char32_t c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string warningText(const InputWarning& w, const NameTable& names) {
  const std::string& name = names.name(w.name);
  const std::string shown = escapedName(name);
  switch (w.kind) {
    case WarningKind::kByteOrderMark:
      return "the input begins with a UTF-8 byte-order mark (the bytes EF BB "
             "BF), which is read as part of the first name, " +
             shown + "; save the file without it";
    case WarningKind::kBlankAtEnd: {
      const std::string_view rest = trimmed(name);
      // This return also guards the front() and back() calls below, which need at least one byte.
      if (rest.empty()) {
        return shown +
               " is only blanks; names are not trimmed, so it is an "
               "attribute of its own";
      }
      const bool begins = isBlankOrTab(name.front());
      const bool ends = isBlankOrTab(name.back());
      std::string where;
      if (begins && ends) {
        where = "begins with " + std::string(blankWord(name.front())) +
                " and ends with " + blankWord(name.back());
      } else if (begins) {
        where = "begins with " + std::string(blankWord(name.front()));
      } else {
        where = "ends with " + std::string(blankWord(name.back()));
      }
      return shown + " " + where + "; names are not trimmed, so " +
             escapedName(rest) + " and " + shown + " are different attributes";
    }
    case WarningKind::kNotHeld:
      return shown + " is used by a dependency, but no component holds it";
    case WarningKind::kLikeHeld:
      return shown + " is held by no component, but " +
             escapedName(names.name(w.other)) + " of line " +
             std::to_string(w.otherLine) +
             " is; they differ only by blanks or case, and are different "
             "attributes";
    case WarningKind::kArrowInRight:
      return "the right side holds the name " + shown +
             ": a line holds one dependency, so a second -> is part of a "
             "name";
    case WarningKind::kLooksLike:
      return shown + " is not UTF-8; read as ISO-8859-2 it shows as " +
             escapedName(toUtf8(name)) + ", like the UTF-8 name " +
             escapedName(names.name(w.other)) + ", a different attribute";
    case WarningKind::kInvisible:
      // Whatever is not a bidirectional control is worded as zero-width, so another sort of
      // character needs its own wording here.
      return shown + " holds " + codePoint(w.character) +
             (isBidiControl(w.character)
                  ? ", a bidirectional control, which reorders the text "
                    "around it"
                  : ", a zero-width character, which does not show") +
             "; it makes a name of its own";
  }
  // Each case returns and there is no default, so a compiler can point out an enumerator left
  // without words. This line is for a value outside them.
  return "";
}

void writeWarnings(const InputWarnings& warnings, const NameTable& names,
                   const std::string& prefix, std::ostream& out) {
  for (const InputWarning& w : warnings.shown) {
    out << prefix << "line " << w.line << ": " << warningText(w, names) << '\n';
  }
  if (warnings.more > 0) {
    out << prefix << warnings.more
        << (warnings.more == 1 ? " more warning" : " more warnings")
        << " not shown\n";
  }
}

// Begins with a comma and leaves the object open, so the caller must have written a member before
// and must close the brace after.
void writeJsonWarnings(const InputWarnings& warnings, const NameTable& names,
                       std::ostream& out) {
  out << ",\n\"warnings\": [";
  const char* separator = "";
  for (const InputWarning& w : warnings.shown) {
    // No quotes are put around the text here; jsonName has to supply them.
    out << separator << "{\"line\": " << w.line
        << ", \"text\": " << jsonName(warningText(w, names)) << '}';
    separator = ", ";
  }
  out << "],\n\"more_warnings\": " << warnings.more;
}
