/*
 * Decides whether a byte string is valid UTF-8 and converts names that are not. isUtf8 steps
 * through the string one decoded sequence at a time, and toUtf8 returns a valid name unchanged or
 * else maps each byte through the ISO-8859-2 table and encodes the result.
 */
#include "model/utf8.h"

#include <cstdint>

namespace {

// ISO-8859-2 from 0xA0 on; below it the bytes are the code points.
const std::uint16_t kLatin2High[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8,
    0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105,
    0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F,
    0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A,
    0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150,
    0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162,
    0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111,
    0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F,
    0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example, 0x0104 becomes 0xC4 0x84: the upper bits give 4 and the low six bits give 4.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

int utf8SequenceAt(std::string_view s, char32_t& c) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(s[k]);
  };
  if (s.empty()) return 0;
  const unsigned char lead = byte(0);
  int length;
  char32_t least;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, c = lead & 0x07;
  } else {
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // leads from 0xF5 on would pass U+10FFFF.
    return 0;
  }
  if (s.size() < static_cast<std::size_t>(length)) return 0;
  for (int k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(k) & 0x3F);
  }
  // The lead byte alone does not settle validity: 0xE0 0x80 0x80 decodes to 0, below least, and
  // 0xF4 0x90 0x80 0x80 to 0x110000. On failure c may already hold a partial value.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

bool isUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t c = 0;
    const int length = utf8SequenceAt(bytes.substr(at), c);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string toUtf8(std::string_view name) {
  // The choice is made for the whole name: one invalid byte makes every byte read as ISO-8859-2,
  // even those that form valid sequences.
  if (isUtf8(name)) return std::string(name);
  std::string out;
  // Every table entry is below 0x800, so a byte becomes at most two and this room suffices.
  out.reserve(2 * name.size());
  for (char byte : name) {
    const unsigned char b = static_cast<unsigned char>(byte);
    appendUtf8(out, b < 0xA0 ? b : kLatin2High[b - 0xA0]);
  }
  return out;
}
