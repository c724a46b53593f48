#include "util/http_date.hpp"

#include <array>
#include <cstddef>

namespace vg::util {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of exactly `width` digits at `pos`, moved past; none otherwise.
std::optional<int> Digits(std::string_view text, std::size_t& pos, std::size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += width;
  return value;
}

bool Literal(std::string_view text, std::size_t& pos, std::string_view word) {
  if (text.substr(pos, word.size()) != word) return false;
  pos += word.size();
  return true;
}

// A month's three-letter English name, 1 to 12; none for anything else.
std::optional<int> Month(std::string_view text, std::size_t& pos) {
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (Literal(text, pos, kMonths[i])) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

// Skips a day name (any letters) and what follows it up to `after`.
bool DayName(std::string_view text, std::size_t& pos, std::string_view after) {
  const std::size_t start = pos;
  while (pos < text.size() && ((text[pos] >= 'A' && text[pos] <= 'Z') || (text[pos] >= 'a' && text[pos] <= 'z'))) ++pos;
  return pos > start && Literal(text, pos, after);
}

// hh:mm:ss into `civil`; the second may be 60.
bool Clock(std::string_view text, std::size_t& pos, CivilTime& civil) {
  const auto h = Digits(text, pos, 2);
  if (!h || !Literal(text, pos, ":")) return false;
  const auto m = Digits(text, pos, 2);
  if (!m || !Literal(text, pos, ":")) return false;
  const auto s = Digits(text, pos, 2);
  if (!s || *h > 23 || *m > 59 || *s > 60) return false;
  civil.hour = *h;
  civil.minute = *m;
  civil.second = *s;
  return true;
}

// The preferred form (`separator` a blank, a year of four digits) or the obsolete one (a
// hyphen, two digits).
std::optional<CivilTime> DayFirst(std::string_view text, std::string_view separator, std::size_t year_digits) {
  std::size_t pos = 0;
  if (!DayName(text, pos, ", ")) return std::nullopt;
  const auto d = Digits(text, pos, 2);
  if (!d || !Literal(text, pos, separator)) return std::nullopt;
  const auto mon = Month(text, pos);
  if (!mon || !Literal(text, pos, separator)) return std::nullopt;
  auto y = Digits(text, pos, year_digits);
  if (!y || !Literal(text, pos, " ")) return std::nullopt;
  if (year_digits == 2) *y += *y >= 70 ? 1900 : 2000;
  CivilTime civil{.year = *y, .month = *mon, .day = *d};
  if (!Clock(text, pos, civil) || !Literal(text, pos, " GMT") || pos != text.size()) return std::nullopt;
  return civil;
}

std::optional<CivilTime> Asctime(std::string_view text) {
  std::size_t pos = 0;
  if (!DayName(text, pos, " ")) return std::nullopt;
  const auto mon = Month(text, pos);
  if (!mon || !Literal(text, pos, " ")) return std::nullopt;
  // The day is padded with a blank to two places.
  const auto d = Literal(text, pos, " ") ? Digits(text, pos, 1) : Digits(text, pos, 2);
  if (!d || !Literal(text, pos, " ")) return std::nullopt;
  CivilTime civil{.month = *mon, .day = *d};
  if (!Clock(text, pos, civil) || !Literal(text, pos, " ")) return std::nullopt;
  const auto y = Digits(text, pos, 4);
  if (!y || pos != text.size()) return std::nullopt;
  civil.year = *y;
  return civil;
}

}  // namespace

std::optional<DateTime> ParseHTTPDate(std::string_view text) {
  auto civil = DayFirst(text, " ", 4);
  if (!civil) civil = DayFirst(text, "-", 2);
  if (!civil) civil = Asctime(text);
  if (!civil) return std::nullopt;
  const bool leap_second = civil->second == 60;
  if (leap_second) civil->second = 59;
  auto time = DateTime::FromCivil(*civil, 0);
  if (!time) return std::nullopt;
  return leap_second ? DateTime::FromUnix(time->UnixSeconds() + 1) : *time;
}

}  // namespace vg::util
