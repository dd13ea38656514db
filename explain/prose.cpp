/*
 * Wraps prose a word at a time: characters gather in a pending word that only a blank in the text
 * or the end sends out, so pieces given without a blank between them stay joined.
 */
#include "explain/prose.h"

#include "explain/wording.h"

Paragraph::Paragraph(ChunkedWriter& out, std::string_view indent,
                     std::string_view continuation)
    : out(out), continuation(continuation) {
  out << indent;
  column = widthOf(std::string(indent));
  lineStart = column;
}

Paragraph& Paragraph::operator<<(std::string_view text) {
  for (char c : text) {
    if (c == ' ') {
      place();
    } else {
      word.push_back(c);
    }
  }
  return *this;
}

Paragraph& Paragraph::name(std::string_view shown) {
  word.append(shown);
  return *this;
}

void Paragraph::place() {
  if (word.empty()) return;
  const int width = widthOf(word);
  const bool first = column == lineStart;
  // With 70 columns filled, a word of 9 ends at 80 and stays; one of 10 wraps.
  if (!first && column + 1 + width > kTextColumns) {
    out << '\n' << continuation;
    column = lineStart = widthOf(continuation);
  } else if (!first) {
    out << ' ';
    ++column;
  }
  out << word;
  column += width;
  word.clear();
}

void Paragraph::end() {
  if (ended) return;
  place();
  out << '\n';
  ended = true;
}
