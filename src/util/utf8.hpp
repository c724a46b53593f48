// Decoding of UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vg::util {

// The character whose UTF-8 sequence starts at text[pos], with `length` set to the sequence's
// length. nullopt (and `length` 1) when the bytes there are not a valid sequence: a stray or
// cut continuation, an overlong form, a surrogate or a code beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length);

// Appends the UTF-8 sequence of `cp` (a code point of at most U+10FFFF, surrogates written as they are).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace vg::util
