/*
 * Settles what the raw bytes of a JSON text mean, apart from parsing it. RepairJsonText walks the
 * text once, starting a copy only when it meets a fault, and uses UnicodeEscape to tell a lone
 * surrogate from a valid pair or broken digits. NulByteError is a separate scan that finds the
 * first NUL byte and works out its line and column.
 */
#include "util/json_text.hpp"

#include "util/ascii_scan.hpp"
#include "util/utf8.hpp"

namespace vg::util {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementEscape = "\\ufffd";

std::optional<char32_t> Hex4(std::string_view text, std::size_t pos) {
  if (pos + 4 > text.size()) return std::nullopt;
  char32_t value = 0;
  for (std::size_t i = pos; i < pos + 4; ++i) {
    const char h = text[i];
    value <<= 4;
    if (h >= '0' && h <= '9') {
      value |= static_cast<char32_t>(h - '0');
    } else if (h >= 'a' && h <= 'f') {
      value |= static_cast<char32_t>(h - 'a' + 10);
    } else if (h >= 'A' && h <= 'F') {
      value |= static_cast<char32_t>(h - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

}  // namespace

std::optional<char32_t> UnicodeEscape(std::string_view text, std::size_t& pos, bool lone_surrogates) {
  const auto cp = Hex4(text, pos);
  if (!cp) return std::nullopt;
  // The answer for an unpaired half in either branch below; when it is nullopt, pos stays put.
  const std::optional<char32_t> lone = lone_surrogates ? std::optional<char32_t>(0xFFFD) : std::nullopt;
  if (*cp >= 0xDC00 && *cp <= 0xDFFF) {
    if (lone) pos += 4;
    return lone;
  }
  if (*cp < 0xD800 || *cp > 0xDBFF) {
    pos += 4;
    return *cp;
  }
  // Hex4 found four digits, so pos + 4 is within the text and compare cannot throw.
  const auto low = text.compare(pos + 4, 2, "\\u") == 0 ? Hex4(text, pos + 6) : std::nullopt;
  if (!low || *low < 0xDC00 || *low > 0xDFFF) {
    if (lone) pos += 4;
    return lone;
  }
  pos += 10;
  // For D83D followed by DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
}

std::optional<std::string> RepairJsonText(std::string_view text) {
  std::optional<std::string> out;
  // Copies what stood unchanged since `kept`, then `with` in place of text[at, at + length).
  std::size_t kept = 0;
  const auto replace = [&](std::size_t at, std::size_t length, std::string_view with) {
    if (!out) out.emplace().reserve(text.size() + 16);
    out->append(text, kept, at - kept).append(with);
    kept = at + length;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    i += PlainJsonInputRun(text.substr(i));
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = 1;
      if (!DecodeUtf8(text, i, length)) replace(i, 1, kReplacement);
      i += length;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'u') {
      std::size_t end = i + 2;
      // Refused by the first call but accepted by the second means a lone surrogate; bad digits
      // fail both and leave end unmoved.
      if (!UnicodeEscape(text, end, false) && UnicodeEscape(text, end, true)) replace(i, 6, kReplacementEscape);
      i = end > i + 2 ? end : i + 2;  // past a bad escape's "\u" only: the parser words it
    } else if (c == '\\' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80) {
      i += 2;  // so the backslash of "\\" never starts an escape
    } else {
      ++i;  // the quote, a control byte, or a backslash before a byte repaired next
    }
  }
  // Adds the unchanged tail after the last replacement; without a replacement out stays nullopt
  // and no copy was made.
  if (out) out->append(text, kept);
  return out;
}

std::optional<std::string> NulByteError(std::string_view text) {
  const auto at = text.find('\0');
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  // Worded as the parser words other text after the value.
  return "parse error at line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1) +
         ": syntax error while parsing value - unexpected NUL byte; expected end of input";
}

}  // namespace vg::util
