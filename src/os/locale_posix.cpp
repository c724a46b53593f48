/*
 * Reads the user's language from the environment variables and folds case through a UTF-8 locale
 * object of its own, so the process's locale is neither read nor changed.
 */
#include "os/locale.hpp"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cwctype>
#include <string_view>

namespace vg::os {
namespace {

// In order of precedence: the first one set and not empty decides, even when it names no language.
constexpr std::array<const char*, 3> kLocaleVariables{"LC_ALL", "LC_MESSAGES", "LANG"};
constexpr std::array<std::string_view, 2> kNoLocale{"C", "POSIX"};

// The Unicode case tables, independent of the process's own locale. Null when the system has
// none; then only ASCII letters fold.
locale_t UnicodeLocale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

std::string UserLocaleName() {
  for (const char* name : kLocaleVariables) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view text = value;
    // Cuts off encoding and modifier: "de_DE.UTF-8" gives "de_DE" and in the end "de-DE", while
    // "C.UTF-8" gives "C" and so an empty name.
    const auto locale = text.substr(0, text.find_first_of(".@"));
    if (std::find(kNoLocale.begin(), kNoLocale.end(), locale) != kNoLocale.end()) return {};
    std::string out(locale);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
  }
  return {};
}

char32_t ToLower(char32_t c) {
  if (const locale_t loc = UnicodeLocale()) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

char32_t ToUpper(char32_t c) {
  if (const locale_t loc = UnicodeLocale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

}  // namespace vg::os
