#include "explain/names.h"

#include <cstdint>

#include "analysis/warnings.h"
#include "model/utf8.h"

namespace {

// C0 and C1 control characters and DEL.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The blanks: the space and Unicode's other space separators, such as the
// no-break space, which look like it.
bool isBlank(char32_t c) {
  return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

void appendHex(std::string& out, char32_t c, int digits) {
  static const char kDigits[] = "0123456789abcdef";
  for (int k = digits - 1; k >= 0; --k) out += kDigits[(c >> (4 * k)) & 0xF];
}

// Calls visit(code point, its bytes) for every character of a valid UTF-8
// string.
template <typename Visit>
void forEachCharacter(std::string_view utf8, Visit visit) {
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const int length = utf8SequenceAt(utf8.substr(at), c);
    visit(c, utf8.substr(at, length));
    at += length;
  }
}

// utf8 in quotes (double ones unless mark says otherwise), with the quote,
// the backslash and the control characters escaped; JSON has no \x escape,
// so there every other control character is written as \u. Outside JSON the
// blanks other than the space and the invisible characters are written as
// \u too, so that a quoted name shows which blank it holds, and what does
// not show.
std::string quote(const std::string& utf8, bool json, char mark = '"') {
  std::string out(1, mark);
  forEachCharacter(utf8, [&](char32_t c, std::string_view bytes) {
    if (c == static_cast<unsigned char>(mark) || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (isControl(c) && c < 0x80 && !json) {
      out += "\\x";
      appendHex(out, c, 2);
    } else if (isControl(c) ||
               (((isBlank(c) && c != ' ') || isInvisible(c)) && !json)) {
      out += "\\u";
      appendHex(out, c, 4);
    } else {
      out += bytes;
    }
  });
  return out + mark;
}

}  // namespace

std::string shownName(std::string_view name) {
  const std::string utf8 = toUtf8(name);
  bool quoted = utf8.empty() || utf8.front() == '"';
  bool first = true;
  bool lastBlank = false;
  forEachCharacter(utf8, [&](char32_t c, std::string_view) {
    quoted = quoted || isControl(c) || isInvisible(c) || (first && isBlank(c));
    first = false;
    lastBlank = isBlank(c);
  });
  return quoted || lastBlank ? quote(utf8, false) : utf8;
}

std::string jsonName(std::string_view name) {
  return quote(toUtf8(name), true);
}

std::string escapedName(std::string_view name) {
  if (isUtf8(name)) return quote(std::string(name), false, '\'');
  std::string out = "'";
  for (char byte : name) {
    const unsigned char b = static_cast<unsigned char>(byte);
    if (b == '\'' || b == '\\') {
      out += '\\';
      out += byte;
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b >= 0x7F) {
      out += "\\x";
      appendHex(out, b, 2);
    } else {
      out += byte;
    }
  }
  return out + "'";
}
