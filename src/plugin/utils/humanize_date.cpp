#include "plugin/utils/humanize_date.hpp"

#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

#include "kit/trace/printer.hpp"
#include "util/rfc3339.hpp"

namespace vg::plugin::utils {
namespace {

bool Digits(const std::string& s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// The moment a UTC reading names, when every field is in range and the year has four digits.
std::optional<std::time_t> Moment(const util::CivilTime& utc) {
  if (utc.year < 0 || utc.year > 9999) return std::nullopt;
  const auto when = util::DateTime::FromCivil(utc, 0);
  if (!when) return std::nullopt;
  return static_cast<std::time_t>(when->UnixSeconds());
}

// Accepts exactly YYYY-MM-DDTHH:MM:SS[.f{1,9}]Z with every field in range; `fraction` gets the
// digits after the point, possibly none.
std::optional<std::time_t> ParseUtc(const std::string& s, std::string_view& fraction) {
  int year = 0;
  util::CivilTime t;
  if (!Digits(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !Digits(s, 5, 2, t.month) || s[7] != '-' ||
      !Digits(s, 8, 2, t.day) || s[10] != 'T' || !Digits(s, 11, 2, t.hour) || s[13] != ':' ||
      !Digits(s, 14, 2, t.minute) || s[16] != ':' || !Digits(s, 17, 2, t.second)) {
    return std::nullopt;
  }
  t.year = year;
  std::size_t pos = 19;
  fraction = {};
  if (s[pos] == '.') {
    const std::size_t start = ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
    fraction = std::string_view(s).substr(start, pos - start);
    if (fraction.empty() || fraction.size() > 9) return std::nullopt;
  }
  if (pos + 1 != s.size() || s[pos] != 'Z') return std::nullopt;
  return Moment(t);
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
std::string LocalText(std::time_t when, std::string_view millis) {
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
  // Anything String() would write in another form takes the long way, which shows it as it is.
  std::optional<std::time_t> moment;
  if (when.offset_minutes == 0 && when.nanosecond >= 0 && when.nanosecond <= 999'999'999) {
    moment = Moment({when.year, when.month, when.day, when.hour, when.minute, when.second});
  }
  if (!moment) return HumanizeDate(when.String());
  const int ms = when.nanosecond / 1'000'000;
  if (ms == 0 && *moment == 0) return "-";
  const char digits[3] = {static_cast<char>('0' + ms / 100), static_cast<char>('0' + ms / 10 % 10),
                          static_cast<char>('0' + ms % 10)};
  return LocalText(*moment, Millis(std::string_view(digits, 3)));
}

}  // namespace vg::plugin::utils
