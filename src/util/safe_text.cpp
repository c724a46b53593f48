#include "util/safe_text.hpp"

#include <cstdio>

#include "util/ascii_scan.hpp"
#include "util/utf8.hpp"

namespace vg::util {
namespace {

bool IsHarmfulByte(unsigned char c) { return (c < 0x20 && c != '\n') || c >= 0x7f; }

// Characters shown by their code: the C1 controls and the invisible marks that reorder the text
// around them.
bool ShownAsCode(char32_t c) { return c <= 0x9f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069); }

void AppendHex(std::string& out, const char* format, unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, format, value);
  out += buf;
}

// The careful rendering, one character at a time.
std::string Rendered(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      if (IsHarmfulByte(c)) {
        AppendHex(out, "\\x%02x", c);
      } else {
        out += static_cast<char>(c);
      }
      ++pos;
      continue;
    }
    std::size_t length = 1;
    const auto decoded = DecodeUtf8(text, pos, length);
    if (!decoded) {
      AppendHex(out, "\\x%02x", c);
    } else if (ShownAsCode(*decoded)) {
      AppendHex(out, "\\u%04x", static_cast<unsigned>(*decoded));
    } else {
      out.append(text.substr(pos, length));
    }
    pos += length;
  }
  return out;
}

}  // namespace

std::string SafeText(std::string_view text) {
  // Almost every text is plain printable ASCII: hand it back without a second pass.
  if (IsPlainTerminalText(text)) return std::string(text);
  return Rendered(text);
}

std::string_view SafeText(std::string_view text, std::string& storage) {
  if (IsPlainTerminalText(text)) return text;
  storage = Rendered(text);
  return storage;
}

}  // namespace vg::util
