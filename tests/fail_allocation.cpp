// A library preloaded into the tools by the allocation-failure tests: it
// counts the C++ allocations of the run from the start of main on, and
// makes the one numbered FDPRESERVE_FAIL_AT fail (throw std::bad_alloc, or
// return null where nothrow is asked for), or with FDPRESERVE_FAIL_FROM
// that one and every later one. At exit it writes how many allocations the
// run asked for to the file FDPRESERVE_ALLOCATIONS, when that is set.

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

bool armed = false;  // from the start of main on
unsigned long count = 0;
unsigned long failAt = 0;  // 0: none fails
bool failFrom = false;

bool fails() {
  if (!armed) return false;
  ++count;
  return failAt != 0 && (count == failAt || (failFrom && count > failAt));
}

void* allocate(std::size_t size) {
  if (fails()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void tellCount() {
  const char* path = std::getenv("FDPRESERVE_ALLOCATIONS");
  if (path == nullptr) return;
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "%lu\n", count);
    std::fclose(f);
  }
}

using Main = int (*)(int, char**, char**);
Main realMain = nullptr;

int countedMain(int argc, char** argv, char** env) {
  if (const char* at = std::getenv("FDPRESERVE_FAIL_AT")) {
    failAt = std::strtoul(at, nullptr, 10);
  }
  if (const char* from = std::getenv("FDPRESERVE_FAIL_FROM")) {
    failAt = std::strtoul(from, nullptr, 10);
    failFrom = true;
  }
  std::atexit(tellCount);
  armed = true;
  return realMain(argc, argv, env);
}

}  // namespace

// The C library's start calls main through this, which the library
// interposes so that allocations are counted from main on.
extern "C" int __libc_start_main(Main main, int argc, char** argv,
                                 void (*init)(), void (*fini)(),
                                 void (*rtldFini)(), void* stackEnd) {
  using Start =
      int (*)(Main, int, char**, void (*)(), void (*)(), void (*)(), void*);
  realMain = main;
  auto start = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  return start(countedMain, argc, argv, init, fini, rtldFini, stackEnd);
}

void* operator new(std::size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
