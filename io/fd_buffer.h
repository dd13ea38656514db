#ifndef FDPRESERVE_IO_FD_BUFFER_H_
#define FDPRESERVE_IO_FD_BUFFER_H_

#include <streambuf>
#include <vector>

// Stream buffers over POSIX file descriptors that the caller has opened and
// checked, so that a stream reads or writes exactly the file that was
// checked. Neither buffer closes its descriptor. Each keeps the errno of its
// first failed call, taken right at that call.

// Reads a descriptor through a buffer. A failed read makes the reading
// stream bad (badbit), as a failed read of a file stream does, or throws
// std::ios_base::failure where the stream's exceptions include badbit;
// every read after it fails too.
class InputFdBuffer : public std::streambuf {
 public:
  // Reads from fd, which must be open for reading.
  explicit InputFdBuffer(int fd);
  InputFdBuffer(const InputFdBuffer&) = delete;
  InputFdBuffer& operator=(const InputFdBuffer&) = delete;

  // The errno of the first failed read, or 0 when none has failed.
  int error() const { return error_; }

 protected:
  int_type underflow() override;

 private:
  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// Writes to a descriptor through a buffer; a flush writes out everything
// buffered, so that the operating system has it. After a failed write the
// buffer writes nothing more and every flush fails.
class OutputFdBuffer : public std::streambuf {
 public:
  // Writes to fd, which must be open for writing.
  explicit OutputFdBuffer(int fd);
  // Writes out what is still buffered; a failure there is lost, so flush
  // first where it matters.
  ~OutputFdBuffer() override;
  OutputFdBuffer(const OutputFdBuffer&) = delete;
  OutputFdBuffer& operator=(const OutputFdBuffer&) = delete;

  // The errno of the first failed write, or 0 when none has failed.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes out the buffered bytes; false once any write has failed.
  bool drain();

  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

#endif  // FDPRESERVE_IO_FD_BUFFER_H_
