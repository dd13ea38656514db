#include "io/chunked_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <string>

namespace {

// Pieces of every kind, written through the writer and straight to a
// stream, must come out the same, across many chunks and with the stream
// also written to directly between them.
TEST(ChunkedWriterTest, WritesWhatAStreamWouldInOrder) {
  std::mt19937 random(3);
  std::ostringstream through;
  std::ostringstream direct;
  {
    ChunkedWriter out(through);
    for (int k = 0; k < 200000; ++k) {
      switch (random() % 5) {
        case 0: {
          const std::string piece(random() % 40,
                                  static_cast<char>('a' + k % 26));
          out << piece;
          direct << piece;
          break;
        }
        case 1:
          out << ',';
          direct << ',';
          break;
        case 2: {
          const int n =
              std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(random);
          out << n;
          direct << n;
          break;
        }
        case 3: {
          const long n = k % 2 ? LONG_MIN : LONG_MAX;
          out << n << "\r\n";
          direct << n << "\r\n";
          break;
        }
        default:
          if (random() % 100 == 0) {
            out.stream() << "[direct]";
            direct << "[direct]";
          }
      }
    }
    out << INT_MIN << ' ' << 0;
    direct << INT_MIN << ' ' << 0;
  }
  EXPECT_GT(direct.str().size(), std::size_t{1} << 20);
  EXPECT_EQ(through.str(), direct.str());
}

}  // namespace
