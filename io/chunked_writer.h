#ifndef FDPRESERVE_IO_CHUNKED_WRITER_H_
#define FDPRESERVE_IO_CHUNKED_WRITER_H_

#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// Gathers many short pieces of output and hands them to a stream in large
// writes: a stream spends more on each insertion than on its few bytes.
// What is gathered reaches the stream at the latest when the writer goes.
class ChunkedWriter {
 public:
  explicit ChunkedWriter(std::ostream& out) : out(out) {
    text.reserve(kChunk + kChunk / 4);
  }
  ~ChunkedWriter() { flush(); }

  // The stream is shared with the writer's owner: a copy would write what
  // it gathered out of order.
  ChunkedWriter(const ChunkedWriter&) = delete;
  ChunkedWriter& operator=(const ChunkedWriter&) = delete;

  // Each writes its piece after all written before: bytes as they stand, a
  // character, or a number in decimal, as a stream with default flags
  // writes it.
  ChunkedWriter& operator<<(std::string_view piece) {
    text.append(piece);
    if (text.size() >= kChunk) flush();
    return *this;
  }
  ChunkedWriter& operator<<(char c) {
    text.push_back(c);
    return *this;
  }
  ChunkedWriter& operator<<(long number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, end - digits);
  }
  ChunkedWriter& operator<<(int number) {
    return *this << static_cast<long>(number);
  }
  ChunkedWriter& operator<<(unsigned long long number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return *this << std::string_view(digits, end - digits);
  }
  ChunkedWriter& operator<<(unsigned long number) {
    return *this << static_cast<unsigned long long>(number);
  }

  // Whether the stream has failed, so that a writer can stop early: a write
  // that failed, as to a reader that has gone, is known once what was
  // gathered before it reached the stream.
  bool failed() const { return !out; }

  // Passes on what is gathered, and gives the stream itself, for writers
  // that take one.
  std::ostream& stream() {
    flush();
    return out;
  }

 private:
  void flush() {
    if (text.empty()) return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  }

  static constexpr std::size_t kChunk = 1 << 16;
  std::ostream& out;
  std::string text;
};

#endif  // FDPRESERVE_IO_CHUNKED_WRITER_H_
