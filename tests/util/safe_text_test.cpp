#include "util/safe_text.hpp"

#include <gtest/gtest.h>

namespace vg::util {
namespace {

TEST(SafeText, ControlCharactersBecomeVisibleAndTheRestStays) {
  using namespace std::string_literals;
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"gw-1 Ünïcödé 東京 ✓", "gw-1 Ünïcödé 東京 ✓"},
      {"a\tb\nc", "a\\x09b\nc"},  // a tab would break a table's columns
      {"\xe2\x80\xae"
       "evil\xe2\x80\xac",
       "\\u202e"
       "evil\\u202c"},                                                    // RLO ... PDF: the override and its end
      {"\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9", "\\u202a\\u2066\\u2069"},  // the edges of both ranges
      // The neighbours of both ranges stay.
      {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
      {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
      {"over\rwrite\b", "over\\x0dwrite\\x08"},
      {"nul\0end"s, "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b"
       "31m",
       "csi\\u009b31m"},                 // U+009B, the one-character CSI
      {"nel\xc2\x85", "nel\\u0085"},     // U+0085, the first C1 after the lower ones
      {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},  // U+00A0 is printable
      {"raw\x9b"
       "31m",
       "raw\\x9b31m"},                   // a bare C1 byte, not UTF-8
      {"cut\xe6\x9d", "cut\\xe6\\x9d"},  // a sequence cut short
      {"back\\x1b", "back\\x1b"},        // a backslash is kept
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeText(c.in), c.out) << c.out;
}

}  // namespace
}  // namespace vg::util
