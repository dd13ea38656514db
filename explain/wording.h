#ifndef FDPRESERVE_EXPLAIN_WORDING_H_
#define FDPRESERVE_EXPLAIN_WORDING_H_

#include <ostream>
#include <string>

#include "analysis/normal_form.h"

// Small pieces of the text explanation that its parts share.

// Characters of a UTF-8 string, as its width on a terminal.
inline int widthOf(const std::string& utf8) {
  int width = 0;
  for (char c : utf8) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// Writes "1 thing" or "n things" to a stream or a writer like one.
template <typename Out>
void count(Out& out, int n, const char* one, const char* many) {
  out << n << ' ' << (n == 1 ? one : many);
}

#endif  // FDPRESERVE_EXPLAIN_WORDING_H_
