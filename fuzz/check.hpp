// What every fuzz target shares: a broken invariant ends the run the way a sanitizer finding
// does, with enough of the input to see what went wrong.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vg::fuzz {

// Aborts with `what` and the two texts (shown with C escapes, cut at 2,000 bytes) when `ok` is false.
inline void Check(bool ok, std::string_view what, std::string_view a = {}, std::string_view b = {}) {
  if (ok) return;
  const auto show = [](const char* label, std::string_view text) {
    if (text.empty()) return;
    std::fprintf(stderr, "%s (%zu bytes): \"", label, text.size());
    for (unsigned char c : text.substr(0, 2000)) {
      if (c == '"' || c == '\\') {
        std::fprintf(stderr, "\\%c", c);
      } else if (c >= 0x20 && c < 0x7f) {
        std::fputc(c, stderr);
      } else {
        std::fprintf(stderr, "\\x%02x", c);
      }
    }
    std::fprintf(stderr, "\"\n");
  };
  std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  show("first", a);
  show("second", b);
  std::abort();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vg::fuzz
