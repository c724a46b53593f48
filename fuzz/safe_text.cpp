// Text from outside shown on the terminal. Whatever the bytes, what is shown is valid UTF-8
// holding no control character but line feed (no C0, DEL or C1, so no escape sequence; no tab) and
// no bidirectional override or isolate,
// keeps every printable character of the text in order, and is shown unchanged when made
// harmless a second time. The copy-free form shows the same, and the quick sixteen-byte scans
// that let the printers skip their careful paths answer as a look at each byte does.
#include <cstdint>
#include <string>
#include <string_view>

#include "support.hpp"
#include "util/ascii_scan.hpp"
#include "util/safe_text.hpp"
#include "util/utf8.hpp"

namespace {

using namespace vg;
using fuzz::Check;

bool IsControl(char32_t c) {
  const bool reordering = (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
  return (c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f) || reordering;
}

// The printable characters of `text`, in order, as UTF-8 (each invalid byte and control left out).
std::string Printable(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t length = 1;
    const auto c = util::DecodeUtf8(text, pos, length);
    if (c && !IsControl(*c)) out.append(text.substr(pos, length));
    pos += length;
  }
  return out;
}

template <class Pred>
std::size_t Run(std::string_view text, Pred pred) {
  std::size_t i = 0;
  while (i < text.size() && pred(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

void CheckScans(std::string_view text) {
  const auto printable = [](unsigned char c) { return c >= 0x20 && c < 0x7f; };
  const auto terminal = [&](unsigned char c) { return printable(c) || c == '\n'; };
  const auto json = [](unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
  };
  Check(util::IsPrintableAscii(text) == (Run(text, printable) == text.size()), "IsPrintableAscii is wrong", text);
  Check(util::IsPlainTerminalText(text) == (Run(text, terminal) == text.size()), "IsPlainTerminalText is wrong", text);
  Check(util::PlainJsonRun(text) == Run(text, json), "PlainJsonRun is wrong", text);
  const auto input = [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; };
  Check(util::PlainJsonInputRun(text) == Run(text, input), "PlainJsonInputRun is wrong", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::string shown = util::SafeText(text);
  std::string storage;
  Check(util::SafeText(text, storage) == shown, "the copy-free form shows other text", text, shown);
  CheckScans(text);
  Check(fuzz::FindControl(shown) == std::string::npos, "a control character reached the terminal", text, shown);
  for (std::size_t pos = 0; pos < shown.size();) {
    std::size_t length = 1;
    const auto c = util::DecodeUtf8(shown, pos, length);
    Check(c.has_value(), "the shown text is not valid UTF-8", text, shown);
    Check(!IsControl(*c), "a tab or a reordering character reached the terminal", text, shown);
    pos += length;
  }
  // The escapes add only printable ASCII, so the text's own characters appear as a subsequence.
  const std::string kept = Printable(text);
  std::size_t at = 0;
  for (std::size_t pos = 0; pos < kept.size() && at != std::string::npos;) {
    std::size_t length = 1;
    (void)util::DecodeUtf8(kept, pos, length);
    at = shown.find(kept.substr(pos, length), at);
    if (at != std::string::npos) at += length;
    pos += length;
  }
  Check(at != std::string::npos, "a printable character of the text was lost", text, shown);
  Check(util::SafeText(shown) == shown, "the shown text changes when made harmless again", shown);
  return 0;
}
