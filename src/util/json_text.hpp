// What every JSON reader agrees on about the raw text, whichever reader serves it: bytes that
// are not well-formed UTF-8 read as U+FFFD, one per byte; a \u escape of a lone surrogate reads
// as U+FFFD too, so one odd name never fails a whole document; and a document is all of its
// bytes, a NUL byte included. The general parser is handed the repaired text; the quick readers
// decode escapes with UnicodeEscape.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vg::util {

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD and every
// \u escape of a lone surrogate replaced by \ufffd; nullopt when there is nothing to repair.
// Escapes keep their length, so the parser's positions in its messages still point at the
// original bytes on lines without invalid UTF-8.
std::optional<std::string> RepairJsonText(std::string_view text);

// Decodes the escape after "\u" at text[pos] (four hexadecimal digits, and the low half that
// must follow a high surrogate); `pos` moves past what was read. A lone surrogate gives U+FFFD
// and leaves an escape that follows it unread, or nullopt when `lone_surrogates` is false.
// nullopt for hexadecimal digits missing.
std::optional<char32_t> UnicodeEscape(std::string_view text, std::size_t& pos, bool lone_surrogates = true);

// The general parser takes a NUL byte for the end of its input, so a document it accepted may
// still hold more bytes: the error text for the first NUL byte when `text` has one, else
// nullopt. Only meaningful once the parser accepted `text`, when such a byte follows the value.
std::optional<std::string> NulByteError(std::string_view text);

}  // namespace vg::util
