/*
 * Opens real files in a scratch folder to check both outcomes of openInputFile, then compares
 * errorText with the C library's text.
 */
#include "io/descriptors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(OpenInputFileTest, OpensAFileAndTellsWhyOthersFail) {
  // The process id keeps test processes running at the same time apart.
  const fs::path dir = fs::path(testing::TempDir()) /
                       ("fdpreserve_descriptors_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input") << "A\n";

  struct stat info {};
  int error = 0;
  const int fd = openInputFile((dir / "input").string(), info, error);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, 2);
  close(fd);

  // A folder opens for reading, so EISDIR comes from the S_ISDIR check; ENOENT comes from open().
  struct {
    fs::path path;
    int error;
  } failures[] = {{dir, EISDIR}, {dir / "missing", ENOENT}};
  for (const auto& c : failures) {
    // Cleared so that the code of the case before cannot pass for this one.
    error = 0;
    EXPECT_EQ(openInputFile(c.path.string(), info, error), -1) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  fs::remove_all(dir);
}

TEST(ErrorTextTest, GivesTheSystemsTextAndAReasonForNone) {
  EXPECT_EQ(errorText(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(errorText(0), "input/output error");
}

}  // namespace
