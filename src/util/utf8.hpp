// The one UTF-8 decoder: which bytes form a well-formed sequence, and the character they encode.
// Every reader, writer and measure of text asks here, so they all agree on what a bad byte is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vg::util {

// Length of the well-formed UTF-8 sequence that starts at text[i] (1 for ASCII), or 0 when the
// bytes there are not one: a stray or cut continuation, an overlong form, a surrogate or a code
// beyond U+10FFFF. Both functions here are always inlined: the JSON writer, the direct reader and
// the width of text call them once a character, and a call there cost the writer about a tenth
// more instructions than its own copy of this check had.
[[gnu::always_inline]] inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const auto cont = [&](std::size_t k) { return i + k < text.size() && (byte(k) & 0xC0) == 0x80; };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b0 == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (b0 == 0xED && byte(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b0 == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

// The character whose UTF-8 sequence starts at text[pos], with `length` set to the sequence's
// length. nullopt (and `length` 1) when Utf8SequenceLength finds no well-formed sequence there.
[[gnu::always_inline]] inline std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t pos,
                                                                 std::size_t& length) {
  const auto c = static_cast<unsigned char>(text[pos]);
  length = 1;
  if (c < 0x80) return c;
  const std::size_t n = Utf8SequenceLength(text, pos);
  if (n == 0) return std::nullopt;
  char32_t cp = c & (0x7F >> n);  // the lead byte's payload: 5, 4 or 3 bits
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
  length = n;
  return cp;
}

// Appends the UTF-8 sequence of `cp` (a code point of at most U+10FFFF, surrogates written as they are).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace vg::util
