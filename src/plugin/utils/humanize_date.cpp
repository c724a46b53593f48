#include "plugin/utils/humanize_date.hpp"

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

// A year in at least four digits, with a sign when it lies before year 0: the unset time seen
// west of Greenwich falls in year 0 (0000-12-31), and a year is never written shorter.
char* PutYear(char* p, long long year) {
  if (year < 0) *p++ = '-';
  unsigned long long rest = year < 0 ? 0ULL - static_cast<unsigned long long>(year) : year;
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (n < 4) digits[n++] = '0';
  while (n > 0) *p++ = digits[--n];
  return p;
}

// The moment in the local zone: date and time, "." and `millis` unless empty, the offset.
// The time zone rules stay with the C library, which reads them once; the text is made by hand
// rather than by strftime and printf, which cost more than the rest together. A zone's offset
// may carry seconds (local mean time before standard zones): they are dropped from the offset,
// as the time of day still shows them.
std::string LocalText(std::time_t when, std::string_view millis) {
  std::tm local{};
  localtime_r(&when, &local);
  const long offset = local.tm_gmtoff / 60;
  const long abs = offset < 0 ? -offset : offset;
  char text[64];  // "-YYYY...-MM-DDThh:mm:ss" at most 41, ".mmm" 4, "+hh:mm" 6
  char* p = PutYear(text, local.tm_year + 1900LL);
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
  p = Put2(p, abs / 60 % 100);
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
