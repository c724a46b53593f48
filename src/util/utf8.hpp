// Decoding of UTF-8 text one character at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vg::util {

// The character whose UTF-8 sequence starts at text[pos], with `length` set to the sequence's
// length. nullopt (and `length` 1) when the bytes there are not a valid sequence: a stray or
// cut continuation, an overlong form, a surrogate or a code beyond U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t pos, std::size_t& length);

}  // namespace vg::util
