#include "kit/configuration/text_fold.hpp"

#include <cwctype>
#include <vector>

#include <locale.h>

#include "util/utf8.hpp"

namespace vg::kit::configuration {
namespace {

// The Unicode case tables, independent of the process's own locale. Null when the system has
// none; then only ASCII letters fold.
locale_t UnicodeLocale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char32_t Lower(char32_t c) {
  if (const locale_t loc = UnicodeLocale()) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

char32_t Upper(char32_t c) {
  if (const locale_t loc = UnicodeLocale()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Code points of UTF-8 text; a byte that starts no valid sequence is U+FFFD.
std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) out.push_back(util::DecodeUtf8(text, i, n).value_or(0xFFFD));
  return out;
}

template <class Same>
bool EqualBy(std::string_view a, std::string_view b, Same same) {
  const auto x = Decode(a);
  const auto y = Decode(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] != y[i] && !same(x[i], y[i])) return false;
  }
  return true;
}

}  // namespace

bool EqualLower(std::string_view a, std::string_view b) {
  return EqualBy(a, b, [](char32_t x, char32_t y) { return Lower(x) == Lower(y); });
}

bool EqualFold(std::string_view a, std::string_view b) {
  return EqualBy(a, b, [](char32_t x, char32_t y) { return Lower(x) == Lower(y) || Upper(x) == Upper(y); });
}

}  // namespace vg::kit::configuration
