// Base64 of RFC 4648 in its standard (section 4) and URL-safe (section 5) alphabets, with or
// without "=" padding.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vg::util {

struct Base64Encoding {
  enum class Alphabet { kStd, kUrl };
  Alphabet alphabet = Alphabet::kStd;
  // Padded: the text's length is a multiple of four, filled with "=". Unpadded: a "=" is an error.
  bool padded = true;
};

inline constexpr Base64Encoding kBase64Std{Base64Encoding::Alphabet::kStd, true};
inline constexpr Base64Encoding kBase64RawStd{Base64Encoding::Alphabet::kStd, false};
inline constexpr Base64Encoding kBase64Url{Base64Encoding::Alphabet::kUrl, true};
inline constexpr Base64Encoding kBase64RawUrl{Base64Encoding::Alphabet::kUrl, false};

std::string Base64Encode(std::string_view data, Base64Encoding encoding = kBase64Std);

// Strict decoding: a character outside the alphabet, a wrong padding or a length that no
// encoding can produce is an error naming the offset. Unused low bits of the last character
// are ignored.
Result<std::string> Base64Decode(std::string_view text, Base64Encoding encoding = kBase64Std);

}  // namespace vg::util
