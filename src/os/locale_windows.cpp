#include "os/locale.hpp"

#include <windows.h>

#include "os/text_windows.hpp"

namespace vg::os {
namespace {

// The code point through one of the system's case mappings; unchanged when it fails.
char32_t MapCase(char32_t c, DWORD flags) {
  wchar_t in[2];
  int size = 1;
  if (c >= 0x10000) {
    in[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    in[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    size = 2;
  } else {
    in[0] = static_cast<wchar_t>(c);
  }
  wchar_t out[2];
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, flags, in, size, out, 2, nullptr, nullptr, 0) != size) return c;
  if (size == 1) return out[0];
  return 0x10000 + ((static_cast<char32_t>(out[0]) - 0xD800) << 10) + (static_cast<char32_t>(out[1]) - 0xDC00);
}

}  // namespace

// The user's default locale name, else the system's (de-DE, zh-CN).
std::string UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 1) return windows::Narrow(name);
  if (GetSystemDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 1) return windows::Narrow(name);
  return {};
}

char32_t ToLower(char32_t c) { return MapCase(c, LCMAP_LOWERCASE); }

char32_t ToUpper(char32_t c) { return MapCase(c, LCMAP_UPPERCASE); }

}  // namespace vg::os
