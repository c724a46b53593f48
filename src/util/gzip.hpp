// Decompression of gzip members (the embedded catalogues are stored compressed).
#pragma once

#include <span>
#include <string>

#include "util/result.hpp"

namespace vg::util {

// The decompressed bytes of one gzip member, or an error: "gzip: invalid header" when the
// bytes do not start a gzip member, "unexpected EOF" when they end early, otherwise
// "gzip: " and the decoder's reason (for example a checksum mismatch).
Result<std::string> Gunzip(std::span<const unsigned char> bytes);

}  // namespace vg::util
