/*
 * Moves bytes between streams and descriptors in blocks of up to kBufferSize. The stream calls
 * underflow when the get area is used up; overflow and sync both empty the put area through drain.
 * The first errno stays in error_ and stops further system calls of that buffer.
 */
#include "io/fd_buffer.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <ios>

namespace {

const std::size_t kBufferSize = 64 * 1024;

}  // namespace

InputFdBuffer::InputFdBuffer(int fd) : fd_(fd), buffer_(kBufferSize) {
  assert(fd >= 0);
  // Three equal pointers make an empty get area, so the first read goes to underflow.
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

InputFdBuffer::int_type InputFdBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (error_ != 0) throw std::ios_base::failure("read failed");
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    error_ = errno;
    // The stream catches this and turns it into badbit.
    throw std::ios_base::failure("read failed");
  }
  if (got == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

OutputFdBuffer::OutputFdBuffer(int fd) : fd_(fd), buffer_(kBufferSize) {
  assert(fd >= 0);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputFdBuffer::~OutputFdBuffer() { drain(); }

bool OutputFdBuffer::drain() {
  const char* next = pbase();
  while (error_ == 0 && next < pptr()) {
    // write() may take only part: of 100 bytes with 60 taken, the next round sends the other 40.
    ssize_t put = ::write(fd_, next, pptr() - next);
    if (put < 0) {
      if (errno != EINTR) error_ = errno;
    } else if (put == 0) {
      error_ = EIO;  // no progress, and no reason given
    } else {
      next += put;
    }
  }
  // Empties the put area after a failure too, which drops the bytes not written.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

OutputFdBuffer::int_type OutputFdBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An eof argument brings no byte to store; not_eof turns it into a value that means success.
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int OutputFdBuffer::sync() { return drain() ? 0 : -1; }
