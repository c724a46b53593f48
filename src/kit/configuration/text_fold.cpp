/*
 * Decodes both UTF-8 texts into code points and compares them pair by pair; EqualLower and
 * EqualFold differ only in the rule they hand to EqualBy.
 */
#include "kit/configuration/text_fold.hpp"

#include <vector>

#include "os/locale.hpp"
#include "util/utf8.hpp"

namespace vg::kit::configuration {
namespace {

// Code points of UTF-8 text; a byte that starts no valid sequence is U+FFFD.
std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  // DecodeUtf8 reports in n how far to step, and a malformed byte must step too or the loop would
  // not end.
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) out.push_back(util::DecodeUtf8(text, i, n).value_or(0xFFFD));
  return out;
}

template <class Same>
bool EqualBy(std::string_view a, std::string_view b, Same same) {
  const auto x = Decode(a);
  const auto y = Decode(b);
  // Characters pair off one to one, so "ß" never equals "ss".
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] != y[i] && !same(x[i], y[i])) return false;
  }
  return true;
}

}  // namespace

bool EqualLower(std::string_view a, std::string_view b) {
  return EqualBy(a, b, [](char32_t x, char32_t y) { return os::ToLower(x) == os::ToLower(y); });
}

bool EqualFold(std::string_view a, std::string_view b) {
  return EqualBy(a, b, [](char32_t x, char32_t y) {
    // Upper case catches pairs such as the two small sigmas, whose lower cases differ but whose
    // capital is shared.
    return os::ToLower(x) == os::ToLower(y) || os::ToUpper(x) == os::ToUpper(y);
  });
}

}  // namespace vg::kit::configuration
