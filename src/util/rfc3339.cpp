#include "util/rfc3339.hpp"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>

namespace vg::util {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kNanosPerSecond = 1000000000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

bool IsLeap(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(std::int64_t y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Floor division and the matching non-negative remainder.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int LocalOffsetAt(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return static_cast<int>(tm.tm_gmtoff);
}

// A small cursor over the text being parsed.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  bool AcceptEither(char a, char b) { return Accept(a) || Accept(b); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  // Exactly `n` decimal digits.
  bool Digits(int n, int& out) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
      if (!IsDigit(Peek())) return false;
      v = v * 10 + (text_[pos_++] - '0');
    }
    out = v;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

Error ParseError(std::string_view text, const char* why) {
  return Error::Text("cannot parse \"" + std::string(text) + "\" as an RFC 3339 date-time: " + why);
}

}  // namespace

DateTime DateTime::FromUnix(std::int64_t seconds, std::int64_t nanos, int offset_seconds) {
  DateTime t;
  t.seconds_ = seconds + FloorDiv(nanos, kNanosPerSecond);
  t.nanos_ = static_cast<int>(nanos - FloorDiv(nanos, kNanosPerSecond) * kNanosPerSecond);
  t.offset_ = offset_seconds;
  return t;
}

DateTime DateTime::FromUnixLocal(std::int64_t seconds, std::int64_t nanos) {
  DateTime t = FromUnix(seconds, nanos, 0);
  t.offset_ = LocalOffsetAt(t.seconds_);
  return t;
}

DateTime DateTime::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FromUnixLocal(ts.tv_sec, ts.tv_nsec);
}

Result<DateTime> DateTime::FromCivil(const CivilTime& c, int offset_seconds) {
  if (c.month < 1 || c.month > 12) return Error::Text("month out of range");
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return Error::Text("day out of range");
  if (c.hour < 0 || c.hour > 23) return Error::Text("hour out of range");
  if (c.minute < 0 || c.minute > 59) return Error::Text("minute out of range");
  if (c.second < 0 || c.second > 59) return Error::Text("second out of range");
  if (c.nanosecond < 0 || c.nanosecond >= kNanosPerSecond) return Error::Text("fraction out of range");
  const std::int64_t local =
      DaysFromCivil(c.year, c.month, c.day) * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second;
  return FromUnix(local - offset_seconds, c.nanosecond, offset_seconds);
}

CivilTime DateTime::Civil() const {
  // Seconds read from a token's claims may lie at the very ends of the 64-bit range: the
  // offset saturates there, and the time of day is a floor remainder, never days * 86400.
  std::int64_t local = 0;
  if (__builtin_add_overflow(seconds_, offset_, &local)) {
    local = offset_ > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  const std::int64_t days = FloorDiv(local, kSecondsPerDay);
  const std::int64_t rest = (local % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
  CivilTime c;
  CivilFromDays(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  c.nanosecond = nanos_;
  return c;
}

bool DateTime::IsUnset() const { return seconds_ == kUnsetSeconds && nanos_ == 0; }

std::string FormatOffset(int offset_seconds) {
  const int minutes = (offset_seconds < 0 ? -offset_seconds : offset_seconds) / 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return buf;
}

std::string FormatDateTime(const DateTime& time, const DateTimeFormat& format) {
  const CivilTime c = time.Civil();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%04lld-%02d-%02dT%02d:%02d:%02d", c.year < 0 ? "-" : "",
                static_cast<long long>(c.year < 0 ? -c.year : c.year), c.month, c.day, c.hour, c.minute,
                c.second);
  std::string out = buf;
  if (format.fraction != DateTimeFormat::Fraction::kNone) {
    const int digits = format.digits < 1 ? 1 : (format.digits > 9 ? 9 : format.digits);
    char frac[16];
    std::snprintf(frac, sizeof frac, "%09d", c.nanosecond);
    std::string f(frac, static_cast<std::size_t>(digits));
    if (format.fraction == DateTimeFormat::Fraction::kTrimmed) {
      while (!f.empty() && f.back() == '0') f.pop_back();
    }
    if (!f.empty()) out += '.' + f;
  }
  if (time.OffsetSeconds() == 0 && format.z_for_utc) {
    out += 'Z';
  } else {
    out += FormatOffset(time.OffsetSeconds());
  }
  return out;
}

std::string FormatRFC3339(const DateTime& time) { return FormatDateTime(time, DateTimeFormat{}); }

Result<DateTime> ParseRFC3339(std::string_view text) {
  Scanner s(text);
  CivilTime c;
  int year = 0;
  if (!s.Digits(4, year) || !s.Accept('-') || !s.Digits(2, c.month) || !s.Accept('-') ||
      !s.Digits(2, c.day)) {
    return ParseError(text, "bad date");
  }
  c.year = year;
  if (!s.AcceptEither('T', 't')) return ParseError(text, "missing T");
  if (!s.Digits(2, c.hour) || !s.Accept(':') || !s.Digits(2, c.minute) || !s.Accept(':') ||
      !s.Digits(2, c.second)) {
    return ParseError(text, "bad time of day");
  }
  if (s.Accept('.')) {
    if (!Scanner::IsDigit(s.Peek())) return ParseError(text, "empty fraction");
    int scale = 100000000;
    int digit = 0;
    while (s.Digits(1, digit)) {
      c.nanosecond += digit * scale;
      scale /= 10;  // digits past the ninth add nothing
    }
  }
  int offset = 0;
  if (!s.AcceptEither('Z', 'z')) {
    int sign = 0;
    if (s.Accept('+')) {
      sign = 1;
    } else if (s.Accept('-')) {
      sign = -1;
    } else {
      return ParseError(text, "missing zone");
    }
    int oh = 0;
    int om = 0;
    if (!s.Digits(2, oh) || !s.Accept(':') || !s.Digits(2, om)) return ParseError(text, "bad zone offset");
    if (oh > 23 || om > 59) return ParseError(text, "zone offset out of range");
    offset = sign * (oh * 3600 + om * 60);
  }
  if (!s.AtEnd()) return ParseError(text, "extra text after the zone");
  auto t = DateTime::FromCivil(c, offset);
  if (!t) return ParseError(text, t.error().text().c_str());
  return t;
}

}  // namespace vg::util
