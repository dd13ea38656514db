#ifndef FDPRESERVE_IO_DESCRIPTORS_H_
#define FDPRESERVE_IO_DESCRIPTORS_H_

#include <sys/stat.h>

#include <string>

// The descriptors that a command-line run works on: the standard ones it
// starts with and the input file it opens. Failures are told by the errno
// of the call that failed, taken right at that call.

// Prepares the standard descriptors at start-up, before any file is opened:
// opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so that
// no file opened later takes the place of a standard stream, and ignores
// SIGPIPE and SIGXFSZ, so that a write to a pipe without a reader fails with
// EPIPE, and one past the file size limit (ulimit -f) with EFBIG, instead of
// ending the process. False when a descriptor stays closed.
bool prepareStandardDescriptors();

// Opens path for reading and checks on the opened descriptor that it is no
// folder, so that no path can be swapped between check and use. Returns the
// descriptor and fills info with its status; or returns -1, closes what it
// opened and sets error to the reason (EISDIR for a folder).
int openInputFile(const std::string& path, struct stat& info, int& error);

// The text of an errno value for a message to the user; 0, a failure that
// gave no reason, reads as an input/output error.
std::string errorText(int error);

#endif  // FDPRESERVE_IO_DESCRIPTORS_H_
