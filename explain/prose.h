#ifndef FDPRESERVE_EXPLAIN_PROSE_H_
#define FDPRESERVE_EXPLAIN_PROSE_H_

#include <string>
#include <string_view>

#include "io/chunked_writer.h"

// The width of the text explanation: its prose is wrapped to it, and a
// table wider than it is described instead of drawn.
constexpr int kTextColumns = 80;

// One paragraph of prose, written to a writer as it is built and wrapped
// at kTextColumns: words break at the blanks of the text given, never
// inside a name, and every line after the first begins with the
// continuation indent. A word wider than a line stands alone on its line.
// Works in time linear in what it is given.
class Paragraph {
 public:
  // The first line begins with indent, the others with continuation.
  Paragraph(ChunkedWriter& out, std::string_view indent,
            std::string_view continuation);
  // Ends the paragraph, as end() does.
  ~Paragraph() { end(); }
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;

  // Text whose blanks are where lines may break.
  Paragraph& operator<<(std::string_view text);
  Paragraph& operator<<(int number) { return *this << std::to_string(number); }
  Paragraph& operator<<(std::size_t number) {
    return *this << std::to_string(number);
  }
  // A name as shown, which is never broken, even where it holds blanks.
  Paragraph& name(std::string_view shown);

  // Writes the last word and the line end, once.
  void end();

 private:
  // Writes the word gathered so far, on this line or the next.
  void place();

  ChunkedWriter& out;
  std::string continuation;
  std::string word;  // since the last blank
  int column = 0;    // of the line written so far
  int lineStart;     // the column where words begin on this line
  bool ended = false;
};

#endif  // FDPRESERVE_EXPLAIN_PROSE_H_
