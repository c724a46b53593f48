/*
 * Quotes text for messages by walking it one character at a time. DecodeRune reads the next
 * character, Invisible tells whether it would go unseen, and Quote copies it or writes an escape.
 */
#include "cli/quote.hpp"

#include <array>
#include <cstdint>
#include <cstdio>

namespace vg::cli {
namespace {

// Decodes one UTF-8 sequence at the start of `s`; length 0 when it is not valid UTF-8.
struct Rune {
  char32_t value = 0;
  size_t length = 0;
};

// Reads the first byte unconditionally, so `s` must not be empty.
Rune DecodeRune(std::string_view s) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  size_t len = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (len == 0 || s.size() < len) return {};
  // The mask strips the length marker from the lead byte. E2 82 AC has length 3 and mask 0x0F: the
  // value goes from 2 to 0x82 to 0x20AC.
  char32_t value = b0 & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Smallest value allowed for each length, indexed by length. C0-style overlong forms such as E0
  // 80 80 give 0, below 0x800, and are refused, as are surrogates.
  static constexpr std::array<char32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMin[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, len};
}

// Characters that take no visible place: C1 controls, blanks other than the ASCII space, line
// and paragraph separators, format characters and non-characters.
bool Invisible(char32_t r) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x80, 0xA0},     {0xAD, 0xAD},     {0x1680, 0x1680}, {0x2000, 0x200F}, {0x2028, 0x202F},
      {0x205F, 0x2064}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}, {0xFFFE, 0xFFFF},
  };
  for (const auto& range : kRanges) {
    if (r >= range.first && r <= range.last) return true;
  }
  return false;
}

std::string Hex(const char* format, unsigned value) {
  // The longest text the callers' formats produce is a backslash, a letter and eight digits, which
  // fits with its terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    Rune rune = DecodeRune(text);
    if (rune.length == 0) {
      // Only one byte is dropped, so a valid character directly after a stray byte is still
      // decoded.
      out += Hex("\\x%02x", static_cast<unsigned char>(text[0]));
      text.remove_prefix(1);
      continue;
    }
    char32_t r = rune.value;
    switch (r) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      default:
        if (r < 0x20 || r == 0x7F) {
          out += Hex("\\x%02x", static_cast<unsigned>(r));
        } else if (Invisible(r)) {
          out += r > 0xFFFF ? Hex("\\U%08x", static_cast<unsigned>(r)) : Hex("\\u%04x", static_cast<unsigned>(r));
        } else {
          // Copies the original bytes rather than encoding the value again.
          out.append(text.substr(0, rune.length));
        }
    }
    text.remove_prefix(rune.length);
  }
  return out + "\"";
}

}  // namespace vg::cli
