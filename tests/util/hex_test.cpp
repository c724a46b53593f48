#include "util/hex.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vg::util {
namespace {

TEST(HexTest, DigitsInBothCasesHighNibbleFirst) {
  EXPECT_EQ(HexEncode(std::string("\x00\x09\x0a\x7f\x80\xff", 6)), "00090a7f80ff");
  EXPECT_EQ(HexEncode(""), "");
  std::string out = "%";
  AppendHexByte(out, 0xab, HexCase::kUpper);
  EXPECT_EQ(out, "%AB");
  EXPECT_EQ(HexDigit(0x1c), 'c');  // only the low four bits count
  EXPECT_EQ(HexDigit(15, HexCase::kUpper), 'F');
}

}  // namespace
}  // namespace vg::util
