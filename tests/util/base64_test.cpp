/*
 * Checks Base64Encode and Base64Decode in the standard and URL alphabets, with and without
 * padding. Refused text must also name the input byte at which decoding fails.
 */
#include "util/base64.hpp"

#include <gtest/gtest.h>

namespace vg::util {
namespace {

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
  // RFC 4648, section 10.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, coded] : vectors) {
    EXPECT_EQ(Base64Encode(plain, kBase64Std), coded);
    EXPECT_EQ(Base64Decode(coded, kBase64Std).value(), plain) << coded;
    std::string raw = coded;
    // Drops the padding: in "Zg==" the last other character is at 1, so everything from 2 on goes.
    // For empty text npos + 1 is 0 and nothing is erased.
    raw.erase(raw.find_last_not_of('=') + 1);
    EXPECT_EQ(Base64Encode(plain, kBase64RawStd), raw);
    EXPECT_EQ(Base64Decode(raw, kBase64RawStd).value(), plain) << raw;
  }
}

TEST(Base64Test, UrlAlphabetUsesDashAndUnderscore) {
  // These 24 bits split into the six-bit values 62, 63, 62, 63, the two places where the alphabets
  // differ.
  const std::string bytes = "\xfb\xff\xbf";
  EXPECT_EQ(Base64Encode(bytes, kBase64Std), "+/+/");
  EXPECT_EQ(Base64Encode(bytes, kBase64RawUrl), "-_-_");
  EXPECT_EQ(Base64Decode("-_-_", kBase64RawUrl).value(), bytes);
  EXPECT_FALSE(Base64Decode("+/+/", kBase64RawUrl));
  EXPECT_FALSE(Base64Decode("-_-_", kBase64Std));
}

TEST(Base64Test, RejectsMalformedText) {
  // A wrong character is reported at its own index, such as the space at 2. An incomplete last
  // group is reported at its first byte, so "Zm9vY" gives 4.
  const struct {
    const char* text;
    Base64Encoding encoding;
    const char* error;
  } cases[] = {
      {"Zg==", kBase64RawUrl, "illegal base64 data at input byte 2"},  // padding where none belongs
      {"Zg", kBase64Url, "illegal base64 data at input byte 0"},       // padding missing
      {"Z===", kBase64Std, "illegal base64 data at input byte 1"},
      {"Zm9vY", kBase64RawStd, "illegal base64 data at input byte 4"},  // a length no encoding gives
      {"Zm 9v", kBase64RawStd, "illegal base64 data at input byte 2"},
  };
  for (const auto& c : cases) {
    auto decoded = Base64Decode(c.text, c.encoding);
    ASSERT_FALSE(decoded) << c.text;
    EXPECT_EQ(decoded.error().text(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace vg::util
