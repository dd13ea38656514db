// A library preloaded into the tool by the end-to-end tests to stage a race
// at a known moment: on the first open of the path FDPRESERVE_SWAP_AT, it
// first renames FDPRESERVE_SWAP_FROM onto that path, as another process
// could do between a check of the path and its open. Covers the open calls
// of the C library and of C++ file streams.

#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void swapBefore(const char* path) {
  static bool done = false;
  const char* at = std::getenv("FDPRESERVE_SWAP_AT");
  const char* from = std::getenv("FDPRESERVE_SWAP_FROM");
  if (done || at == nullptr || from == nullptr || path == nullptr ||
      std::strcmp(path, at) != 0) {
    return;
  }
  done = true;
  std::rename(from, at);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int modeOf(int flags, std::va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, int) : 0;
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using FOpen = FILE* (*)(const char*, const char*);

}  // namespace

// The mode argument is read only where the flags say it was passed.
#define FDPRESERVE_MODE(flags, mode) \
  int mode = 0;                      \
  do {                               \
    std::va_list args;               \
    va_start(args, flags);           \
    mode = modeOf(flags, args);      \
    va_end(args);                    \
  } while (false)

extern "C" {

int open(const char* path, int flags, ...) {
  FDPRESERVE_MODE(flags, mode);
  swapBefore(path);
  return next<Open>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  FDPRESERVE_MODE(flags, mode);
  swapBefore(path);
  return next<Open>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  FDPRESERVE_MODE(flags, mode);
  swapBefore(path);
  return next<OpenAt>("openat")(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  FDPRESERVE_MODE(flags, mode);
  swapBefore(path);
  return next<OpenAt>("openat64")(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  swapBefore(path);
  return next<FOpen>("fopen")(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  swapBefore(path);
  return next<FOpen>("fopen64")(path, mode);
}

}  // extern "C"
