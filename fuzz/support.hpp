// What the fuzz targets share: a broken invariant ends the run the way a sanitizer finding
// does, with enough of the input to see what went wrong; and the choice of a target's case by
// the input's first byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>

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

// The first control character in text bound for the terminal (C0 but tab and line feed, DEL, or
// a C1 control in UTF-8), or npos. Escape sequences all start with one.
inline std::size_t FindControl(std::string_view shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto c = static_cast<unsigned char>(shown[i]);
    const bool c1 = c == 0xC2 && i + 1 < shown.size() && (static_cast<unsigned char>(shown[i + 1]) & 0xE0) == 0x80;
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f || c1) return i;
  }
  return std::string_view::npos;
}

// Runs the case the first byte picks ('0' for the first, '1' for the next, ... and every other
// byte too, modulo the count) on the rest of the input. Seeds stay readable that way.
template <class Input, std::size_t N>
void RunPicked(void (*const (&cases)[N])(Input), const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const auto pick = static_cast<unsigned char>(data[0] - '0') % N;
  if constexpr (std::is_same_v<Input, std::string_view>) {
    cases[pick](AsText(data + 1, size - 1));
  } else {
    std::remove_reference_t<Input> in(data + 1, size - 1);
    cases[pick](in);
  }
}

}  // namespace vg::fuzz
