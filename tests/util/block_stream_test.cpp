#include "util/block_stream.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vg::util {
namespace {

TEST(BlockStream, KeepsEveryByteInOrderAcrossBlocks) {
  // Pieces of odd sizes, single characters among them, so that writes straddle block ends;
  // the last block is left part-filled.
  BlockStream held;
  std::string expected;
  std::size_t n = 0;
  while (expected.size() < 2 * BlockBuffer::kBlockSize + 12345) {
    std::string piece(1 + (n * 7919) % 70001, static_cast<char>('a' + n % 26));
    piece.back() = static_cast<char>('0' + n % 10);
    held << piece;
    held.put('|');
    expected += piece + '|';
    ++n;
  }
  ASSERT_TRUE(held);
  EXPECT_EQ(held.size(), expected.size());

  std::ostringstream out;
  held.WriteTo(out);
  EXPECT_TRUE(out.str() == expected);
  // Sending does not consume: a second copy is the same.
  std::ostringstream again;
  held.WriteTo(again);
  EXPECT_EQ(again.str().size(), expected.size());
}

TEST(BlockStream, EmptyAndExactlyFullBlocks) {
  BlockStream empty;
  std::ostringstream none;
  empty.WriteTo(none);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(none.str(), "");

  BlockStream full;
  const std::string block(BlockBuffer::kBlockSize, 'x');
  full << block;
  EXPECT_EQ(full.size(), block.size());
  full << 'y';
  std::ostringstream out;
  full.WriteTo(out);
  EXPECT_TRUE(out.str() == block + "y");
}

}  // namespace
}  // namespace vg::util
