// Quick questions about the bytes of a text, asked sixteen bytes at a time where the processor
// allows. Nearly every text the program prints (names, IDs, CRNs, times) is plain printable
// ASCII, and each printer keeps a careful path for the rest; these tell it, cheaply, when the
// careful path is not needed.
#pragma once

#include <cstddef>
#include <string_view>

namespace vg::util {

// Whether every byte is printable ASCII (0x20-0x7E): one terminal column a byte, no colour.
bool IsPrintableAscii(std::string_view text);

// Whether every byte is printable ASCII or line feed: text a terminal shows as it is.
bool IsPlainTerminalText(std::string_view text);

// The length of the leading run of bytes that a JSON string literal holds as they are: 0x20-0x7F
// except the quote, the backslash and the characters kept out of HTML (<, >, &).
std::size_t PlainJsonRun(std::string_view text);

// The length of the leading run of bytes that a JSON string being read holds as they are:
// 0x20-0x7F except the quote and the backslash (the end of the string or an escape).
std::size_t PlainJsonInputRun(std::string_view text);

}  // namespace vg::util
