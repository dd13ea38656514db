/*
 * Keeps descriptors 0 to 2 occupied and opens input files, handing errno back by value.
 */
#include "io/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

bool prepareStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // F_GETFD fails with EBADF on a closed descriptor. Upward order matters: with 0 and 2 closed,
    // filling 0 first leaves 2 the lowest free.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is fd.
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}

int openInputFile(const std::string& path, struct stat& info, int& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd == -1) {
    error = errno;
    return -1;
  }
  if (fstat(fd, &info) != 0) {
    // Saved first, since close() may change errno.
    error = errno;
    close(fd);
    return -1;
  }
  if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
    close(fd);
    return -1;
  }
  return fd;
}

std::string errorText(int error) {
  return error != 0 ? std::strerror(error) : "input/output error";
}
