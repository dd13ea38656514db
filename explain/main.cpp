// fdpreserve-explain: tells, for every dependency, whether a decomposition
// preserves it, how it is derived across the components, or two rows that
// show it lost.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "explain/explain.h"

namespace {

const char kUsage[] =
    "usage: fdpreserve-explain [--json] [--all] INPUT | --repair INPUT";

#ifndef FDPRESERVE_VERSION
#define FDPRESERVE_VERSION "unknown"
#endif

// The reason of the last failed system call, for a message to the user.
std::string reason() {
  return errno != 0 ? std::strerror(errno) : "input/output error";
}

int trouble(const std::string& message) {
  std::cerr << "fdpreserve-explain: " << message << '\n';
  return 2;
}

int runMain(int argc, char** argv) {
  ExplainOptions options;
  std::string path;
  bool havePath = false;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage
                << "\nTells for every dependency after the decomposition in "
                   "INPUT (- for standard\ninput) how the components keep it, "
                   "or two rows that show it lost.\n"
                   "  --json     one JSON document instead of text\n"
                   "  --all      every step of every dependency\n"
                   "  --repair   the input with the components that make it "
                   "preserving and\n"
                   "             lossless, instead of the explanation\n"
                   "  --help     this text\n"
                   "  --version  the version\n"
                   "Exit status: 0 preserving, 1 not preserving, 2 trouble.\n";
      return 0;
    }
    if (arg == "--version") {
      std::cout << "fdpreserve-explain " FDPRESERVE_VERSION "\n";
      return 0;
    }
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--all") {
      options.all = true;
    } else if (arg == "--repair") {
      options.repair = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return trouble("unknown option " + arg + " (" + kUsage + ")");
    } else if (havePath) {
      return trouble(std::string("more than one input (") + kUsage + ")");
    } else {
      path = arg;
      havePath = true;
    }
  }
  if (!havePath) {
    std::cerr << kUsage << '\n';
    return 2;
  }
  if (options.repair && (options.json || options.all)) {
    return trouble(std::string("--repair takes no --json or --all (") + kUsage +
                   ")");
  }

  int verdict;
  if (path == "-") {
    verdict = explain(std::cin, std::cout, options);
    if (std::cin.bad()) return trouble("cannot read -: " + reason());
  } else {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      return trouble("cannot read " + path + ": " + std::strerror(EISDIR));
    }
    errno = 0;
    std::ifstream input(path, std::ios::binary);
    if (!input.is_open())
      return trouble("cannot read " + path + ": " + reason());
    verdict = explain(input, std::cout, options);
    if (input.bad()) return trouble("cannot read " + path + ": " + reason());
  }
  std::cout.flush();
  if (!std::cout) return trouble("cannot write standard output: " + reason());
  return verdict;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    return runMain(argc, argv);
  } catch (const std::bad_alloc&) {
    return trouble("out of memory");
  }
}
