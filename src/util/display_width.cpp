/*
 * Adds up terminal columns code point by code point, looking widths up in a sorted table of
 * ranges. The East Asian mode decides only the ambiguous class. It is worked out from the
 * environment on first use and then kept, so later changes to the environment have no effect until
 * the mode is reset.
 */
#include "util/display_width.hpp"

#include <algorithm>
#include <cstdlib>

#include "util/east_asian_width_table.hpp"
#include "util/environment.hpp"
#include "util/utf8.hpp"

namespace vg::util {
namespace {

std::optional<bool>& Mode() {
  static std::optional<bool> mode;
  return mode;
}

}  // namespace

int RuneWidth(char32_t cp, bool east_asian) {
  if (cp >= 0x20 && cp < 0x7F) return 1;
  const auto* begin = detail::kWidthRanges;
  const auto* end = detail::kWidthRanges + detail::kWidthRangeCount;
  // upper_bound finds the first range that starts after `cp`. As the ranges are sorted and
  // disjoint, only the one before it can hold `cp`.
  const auto* it =
      std::upper_bound(begin, end, cp, [](char32_t c, const detail::WidthRange& r) { return c < r.first; });
  if (it == begin || cp > (it - 1)->last) return 1;
  switch ((it - 1)->cls) {
    case detail::WidthClass::kZero: return 0;
    case detail::WidthClass::kWide: return 2;
    case detail::WidthClass::kAmbiguous: return east_asian ? 2 : 1;
  }
  return 1;
}

int DisplayWidth(std::string_view text, bool east_asian) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    const auto cp = DecodeUtf8(text, i, len);
    width += cp ? RuneWidth(*cp, east_asian) : 1;
    i += len;
  }
  return width;
}

int DisplayWidth(std::string_view text) { return DisplayWidth(text, EastAsianMode()); }

bool EastAsianMode() {
  auto& mode = Mode();
  if (!mode) mode = DetectEastAsianMode(Getenv);
  return *mode;
}

void SetEastAsianModeForTesting(std::optional<bool> on) { Mode() = on; }

bool DetectEastAsianMode(const std::function<std::string(const char* name)>& getenv) {
  const std::string forced = getenv(kEastAsianWidthEnv);
  if (!forced.empty()) return forced == "1";
  std::string locale;
  // The first non-empty variable decides alone: LC_ALL=C switches the mode off even when LANG is
  // ja_JP.UTF-8.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = getenv(name);
    if (!locale.empty()) break;
  }
  // "zh_TW.UTF-8" gives "zh"; a bare "ja" has no separator and is taken whole.
  std::string language = locale.substr(0, locale.find_first_of("_.@"));
  std::transform(language.begin(), language.end(), language.begin(),
                 [](unsigned char c) { return static_cast<char>(c | 0x20); });
  return language == "zh" || language == "ja" || language == "ko";
}

}  // namespace vg::util
