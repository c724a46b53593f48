// The scratch file a listing sets its output aside in, on either system: what goes in comes back
// in order, also when reads and appends take turns.
#include <gtest/gtest.h>

#include <string>

#include "os/scratch_file.hpp"

namespace vg::os {
namespace {

std::string ReadAt(int fd, unsigned long long offset, std::size_t count) {
  std::string out(count, '\0');
  const long long n = ReadScratchAt(fd, out.data(), count, offset);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

void Append(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const long long n = WriteScratch(fd, data.data() + done, data.size() - done);
    ASSERT_GT(n, 0);
    done += static_cast<std::size_t>(n);
  }
}

TEST(ScratchFile, AppendsAndReadsBackAcrossTurns) {
  std::string dir;
  int err = 0;
  const int fd = OpenScratchFile(dir, err);
  ASSERT_GE(fd, 0) << dir << ": " << err;
  EXPECT_FALSE(dir.empty());

  const std::string first(100000, 'a');
  Append(fd, first);
  EXPECT_EQ(ReadAt(fd, 99998, 10), "aa");
  // A read in between must not move where the next piece goes.
  Append(fd, "bcd");
  EXPECT_EQ(ReadAt(fd, 99999, 10), "abcd");
  EXPECT_EQ(ReadAt(fd, 100003, 10), "");
  Append(fd, "e");
  EXPECT_EQ(ReadAt(fd, 0, 3), "aaa");
  EXPECT_EQ(ReadAt(fd, 100000, 10), "bcde");
  CloseScratch(fd);
}

}  // namespace
}  // namespace vg::os
