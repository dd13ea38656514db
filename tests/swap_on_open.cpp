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

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  int mode = modeOf(flags, args);
  va_end(args);
  swapBefore(path);
  static auto real = next<int (*)(const char*, int, ...)>("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  int mode = modeOf(flags, args);
  va_end(args);
  swapBefore(path);
  static auto real = next<int (*)(const char*, int, ...)>("open64");
  return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  int mode = modeOf(flags, args);
  va_end(args);
  swapBefore(path);
  static auto real = next<int (*)(int, const char*, int, ...)>("openat");
  return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  std::va_list args;
  va_start(args, flags);
  int mode = modeOf(flags, args);
  va_end(args);
  swapBefore(path);
  static auto real = next<int (*)(int, const char*, int, ...)>("openat64");
  return real(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  swapBefore(path);
  static auto real = next<FILE* (*)(const char*, const char*)>("fopen");
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  swapBefore(path);
  static auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
  return real(path, mode);
}

}  // extern "C"
