#include "plugin/utils/humanize_date.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

#include "kit/trace/printer.hpp"

namespace vg::plugin::utils {
namespace {

struct UtcTime {
  int year, month, day, hour, minute, second;
};

bool Digits(const std::string& s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool InRange(const UtcTime& t) {
  return t.year >= 0 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysIn(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 59;
}

// Accepts exactly YYYY-MM-DDTHH:MM:SS[.f{1,9}]Z with every field in range; `fraction` gets the
// digits after the point, possibly none.
std::optional<UtcTime> ParseUtc(const std::string& s, std::string_view& fraction) {
  UtcTime t{};
  if (!Digits(s, 0, 4, t.year) || s.size() < 20 || s[4] != '-' || !Digits(s, 5, 2, t.month) || s[7] != '-' ||
      !Digits(s, 8, 2, t.day) || s[10] != 'T' || !Digits(s, 11, 2, t.hour) || s[13] != ':' ||
      !Digits(s, 14, 2, t.minute) || s[16] != ':' || !Digits(s, 17, 2, t.second)) {
    return std::nullopt;
  }
  std::size_t pos = 19;
  fraction = {};
  if (s[pos] == '.') {
    const std::size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    fraction = std::string_view(s).substr(start, pos - start);
    if (fraction.empty() || fraction.size() > 9) return std::nullopt;
  }
  if (pos + 1 != s.size() || s[pos] != 'Z') return std::nullopt;
  if (!InRange(t)) return std::nullopt;
  return t;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar: what timegm
// computes for a valid date, without its normalising.
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return std::int64_t{era} * 146097 + doe - 719468;
}

// Two digits of a number below 100.
char* Put2(char* p, long v) {
  p[0] = static_cast<char>('0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 2;
}

// The moment in the local zone: date and time, "." and `millis` unless empty, the offset.
// The time zone rules stay with the C library, which reads them once; the text is made by hand
// rather than by strftime and printf, which cost more than the rest together.
std::string LocalText(const UtcTime& utc, std::string_view millis) {
  const std::time_t when = static_cast<std::time_t>(DaysFromCivil(utc.year, utc.month, utc.day) * 86400 +
                                                    utc.hour * 3600 + utc.minute * 60 + utc.second);
  std::tm local{};
  localtime_r(&when, &local);
  const long offset = local.tm_gmtoff / 60;
  const long abs = offset < 0 ? -offset : offset;
  const long year = local.tm_year + 1900L;
  const auto twoDigits = [](long v) { return v >= 0 && v <= 99; };
  if (year < 1000 || year > 9999 || !twoDigits(local.tm_mon + 1) || !twoDigits(local.tm_mday) ||
      !twoDigits(local.tm_hour) || !twoDigits(local.tm_min) || !twoDigits(local.tm_sec) || !twoDigits(abs / 60)) {
    // Years of other lengths and odd fields are written as the C library writes them.
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    std::string out = buf;
    if (!millis.empty()) out.append(".").append(millis);
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", offset < 0 ? '-' : '+', abs / 60, abs % 60);
    return out + buf;
  }
  char text[40];  // "YYYY-MM-DDThh:mm:ss" 19, ".mmm" 4, "+hh:mm" 6
  char* p = Put2(Put2(text, year / 100), year % 100);
  *p++ = '-';
  p = Put2(p, local.tm_mon + 1);
  *p++ = '-';
  p = Put2(p, local.tm_mday);
  *p++ = 'T';
  p = Put2(p, local.tm_hour);
  *p++ = ':';
  p = Put2(p, local.tm_min);
  *p++ = ':';
  p = Put2(p, local.tm_sec);
  if (!millis.empty()) {
    *p++ = '.';
    for (const char digit : millis.substr(0, 3)) *p++ = digit;
  }
  *p++ = offset < 0 ? '-' : '+';
  p = Put2(p, abs / 60);
  *p++ = ':';
  p = Put2(p, abs % 60);
  return std::string(text, p);
}

// The first three digits of a fraction without the zeros at their end.
std::string_view Millis(std::string_view fraction) {
  std::string_view millis = fraction.substr(0, 3);
  while (!millis.empty() && millis.back() == '0') millis.remove_suffix(1);
  return millis;
}

}  // namespace

std::string HumanizeDate(const std::string& theDate) {
  if (theDate == "1970-01-01T00:00:00.000Z") return "-";
  std::string_view fraction;
  auto parsed = ParseUtc(theDate, fraction);
  if (!parsed) {
    const std::string why = "parsing time \"" + theDate + "\": not a UTC date-time of the form YYYY-MM-DDThh:mm:ssZ";
    kit::trace::Logger().Printf("returning as usual %s\n", {why});
    return theDate;
  }
  return LocalText(*parsed, Millis(fraction));
}

std::string HumanizeDate(const models::DateTime& when) {
  const UtcTime utc{when.year, when.month, when.day, when.hour, when.minute, when.second};
  // Anything String() would write in another form takes the long way, which shows it as it is.
  if (when.offset_minutes != 0 || !InRange(utc) || when.nanosecond < 0 || when.nanosecond > 999'999'999) {
    return HumanizeDate(when.String());
  }
  const int ms = when.nanosecond / 1'000'000;
  if (ms == 0 && utc.year == 1970 && utc.month == 1 && utc.day == 1 && utc.hour == 0 && utc.minute == 0 &&
      utc.second == 0) {
    return "-";
  }
  const char digits[3] = {static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
                          static_cast<char>('0' + ms % 10)};
  return LocalText(utc, Millis(std::string_view(digits, 3)));
}

}  // namespace vg::plugin::utils
