#include "util/ascii_scan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "util/safe_text.hpp"

namespace vg::util {
namespace {

bool Printable(unsigned char c) { return c >= 0x20 && c < 0x7F; }
bool TerminalPlain(unsigned char c) { return Printable(c) || c == '\n'; }
bool JsonPlain(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

template <class Pred>
bool All(const std::string& s, Pred pred) {
  for (unsigned char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

template <class Pred>
std::size_t PlainRun(const std::string& s, Pred pred) {
  std::size_t i = 0;
  while (i < s.size() && pred(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Every byte value at every place of texts shorter than, as long as and longer than the
// sixteen-byte pieces the scans read (the last piece overlapping), next to a second odd byte or not: each answer must
// be the byte-by-byte one, and SafeText's copy-free form must agree with the copying one.
TEST(AsciiScan, AgreesWithAByteByByteLookAtEveryByteValueAndPlace) {
  for (std::size_t length : {1u, 7u, 15u, 16u, 17u, 31u, 33u}) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at < length; ++at) {
        for (const char other : {'a', '\n', '\x7f'}) {
          std::string text(length, 'a');
          text[length - 1 - at % length] = other;
          text[at] = static_cast<char>(value);
          SCOPED_TRACE(testing::Message()
                       << "length " << length << ", byte " << value << " at " << at << ", other " << int(other));
          EXPECT_EQ(IsPrintableAscii(text), All(text, Printable));
          EXPECT_EQ(IsPlainTerminalText(text), All(text, TerminalPlain));
          EXPECT_EQ(PlainJsonRun(text), PlainRun(text, JsonPlain));
          std::string storage;
          EXPECT_EQ(SafeText(text, storage), SafeText(text));
        }
      }
    }
  }
  EXPECT_TRUE(IsPrintableAscii(""));
  EXPECT_TRUE(IsPlainTerminalText(""));
  EXPECT_EQ(PlainJsonRun(""), 0u);
}

TEST(AsciiScan, SafeTextHandsPlainTextBackWithoutACopy) {
  const std::string plain = "crn:v1:lumora:public:velora-gateway::a/0a1b line\n";
  std::string storage;
  EXPECT_EQ(SafeText(plain, storage).data(), plain.data());
  EXPECT_TRUE(storage.empty());
  EXPECT_EQ(SafeText("a\x1b[2Jb", storage), "a\\x1b[2Jb");
}

}  // namespace
}  // namespace vg::util
