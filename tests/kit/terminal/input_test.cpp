/*
 * Tests ReadLine on its two sources, a stream and a file descriptor. It must return one trimmed
 * line converted from Latin-1 to UTF-8, fail when input ends before a line feed, and leave later
 * bytes of a descriptor unread.
 */
#include "kit/terminal/input.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

namespace vg::kit::terminal {
namespace {

TEST(ReadLine, TrimsAndReadsBytesAsLatin1) {
  const struct {
    std::string in;
    std::string line;
  } cases[] = {
      {"yes\n", "yes"},
      {"  y \t\r\n", "y"},
      {"caf\xe9\n", "caf\xc3\xa9"},  // byte 0xE9 is the character U+00E9
      {"\xe6\x97\xa5\n", "\xc3\xa6\xc2\x97\xc2\xa5"},
      {"\xa0"
       "x\x85\n",
       "x"},  // no-break space and next line are white space
      {"\n", ""},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.in);
    StreamInput input(in);
    // Each byte is converted alone: the three bytes E6 97 A5 come back as three characters of two
    // bytes each, even though together they would be valid UTF-8.
    auto line = ReadLine(input);
    ASSERT_TRUE(line) << c.in;
    EXPECT_EQ(*line, c.line) << c.in;
  }
}

TEST(ReadLine, EndOfInputBeforeALineFeedFails) {
  std::istringstream in("partial");
  StreamInput input(in);
  auto line = ReadLine(input);
  ASSERT_FALSE(line);
  EXPECT_TRUE(line.error().detail() == ErrEndOfInput().detail());
  EXPECT_EQ(line.error().text(), "EOF");
}

// Nothing after the answer's line is taken from a shared descriptor.
TEST(ReadLine, TakesOnlyItsLineFromADescriptor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string data = "first\nsecond\n";
  ASSERT_EQ(write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  // With the write end closed, the last ReadLine meets end of input; otherwise it would block.
  close(fds[1]);
  FdInput input(fds[0]);
  EXPECT_FALSE(IsConsole(input));
  EXPECT_EQ(*ReadLine(input), "first");
  char rest[16] = {};
  // The 7 bytes are all of "second\n"; a reader that fetched ahead would leave fewer.
  EXPECT_EQ(read(fds[0], rest, sizeof rest), 7);
  EXPECT_STREQ(rest, "second\n");
  EXPECT_FALSE(ReadLine(input));
  close(fds[0]);
}

}  // namespace
}  // namespace vg::kit::terminal
