#include "util/block_stream.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "support/build_kind.hpp"

namespace vg::util {
namespace {

// Held in memory, set aside after the first block, and after three: the same bytes come back.
class BlockStreamBound : public ::testing::TestWithParam<std::size_t> {};
INSTANTIATE_TEST_SUITE_P(Bounds, BlockStreamBound,
                         ::testing::Values(BlockBuffer::kNoBound, std::size_t{1}, 3 * BlockBuffer::kBlockSize));

TEST_P(BlockStreamBound, KeepsEveryByteInOrderAcrossBlocks) {
  // Pieces of odd sizes, single characters among them, so that writes straddle block ends;
  // the last block is left part-filled.
  BlockStream held(GetParam());
  std::string expected;
  std::size_t n = 0;
  while (expected.size() < 5 * BlockBuffer::kBlockSize + 12345) {
    std::string piece(1 + (n * 7919) % 70001, static_cast<char>('a' + n % 26));
    piece.back() = static_cast<char>('0' + n % 10);
    held << piece;
    held.put('|');
    expected += piece + '|';
    ++n;
  }
  ASSERT_TRUE(held);
  EXPECT_FALSE(held.error());
  EXPECT_EQ(held.size(), expected.size());
  EXPECT_EQ(held.spilled(), GetParam() != BlockBuffer::kNoBound);

  std::ostringstream out;
  EXPECT_FALSE(held.WriteTo(out));
  EXPECT_TRUE(out.str() == expected);
  // Sending does not consume: a second copy is the same.
  std::ostringstream again;
  EXPECT_FALSE(held.WriteTo(again));
  EXPECT_EQ(again.str().size(), expected.size());
}

// Nowhere to set the bytes aside: the error says why, and what comes after is dropped rather than
// held past the bound.
TEST(BlockStream, OutputThatCannotBeSetAsideIsAnErrorNotGrowth) {
  const char* previous = std::getenv("TMPDIR");
  const std::string saved = previous ? previous : "";
  setenv("TMPDIR", "/nonexistent-vg-dir", 1);
  BlockStream held(1);
  const std::string block(BlockBuffer::kBlockSize, 'x');
  for (int i = 0; i < 4; ++i) held << block;
  if (previous) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(held.error());
  EXPECT_EQ(held.error().text(), "cannot set the output aside in /nonexistent-vg-dir: No such file or directory");
  EXPECT_EQ(held.size(), block.size());
}

TEST(BlockStream, EmptyAndExactlyFullBlocks) {
  BlockStream empty;
  std::ostringstream none;
  EXPECT_FALSE(empty.WriteTo(none));
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(none.str(), "");

  BlockStream full;
  const std::string block(BlockBuffer::kBlockSize, 'x');
  full << block;
  EXPECT_EQ(full.size(), block.size());
  full << 'y';
  std::ostringstream out;
  EXPECT_FALSE(full.WriteTo(out));
  EXPECT_TRUE(out.str() == block + "y");
}

TEST(BlockStream, MemoryThatCannotBeHadIsThrownNotTurnedIntoABadStream) {
  if (test::kSanitized) GTEST_SKIP() << "address-space limits do not apply under a sanitizer";
  if (test::kEmulated) GTEST_SKIP() << "an emulator does not apply the address-space limit a program sets";
  // A rendering cut short must not pass for a whole one: in a child limited to a few blocks
  // more than it already has, writing on must end in std::bad_alloc, not in a bad stream.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    unsigned long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t size = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + 5 * BlockBuffer::kBlockSize;
    const rlimit limit{size, size};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    BlockStream held;
    const std::string piece(4000, 'x');
    try {
      while (held) held << piece;
    } catch (const std::bad_alloc&) {
      _exit(held.size() > 0 ? 0 : 2);
    }
    _exit(1);  // the stream went bad instead
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vg::util
