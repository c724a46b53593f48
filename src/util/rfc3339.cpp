#include "util/rfc3339.hpp"

#include <cerrno>
#include <string>
#include <ctime>
#include <limits>

#include "os/time_zone.hpp"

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

// A cursor over the text being parsed.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek(std::size_t at = 0) const { return pos_ + at < text_.size() ? text_[pos_ + at] : '\0'; }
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
  // The digits of a fraction of a second, as nanoseconds (digits past the ninth add nothing);
  // returns how many there were.
  int Fraction(int& nanos) {
    int n = 0;
    int scale = 100000000;
    nanos = 0;
    while (IsDigit(Peek())) {
      nanos += (text_[pos_++] - '0') * scale;
      scale /= 10;
      ++n;
    }
    return n;
  }
  // YYYY-MM-DD.
  bool Date(CivilTime& c) {
    int year = 0;
    if (!Digits(4, year) || !Accept('-') || !Digits(2, c.month) || !Accept('-') || !Digits(2, c.day)) return false;
    c.year = year;
    return true;
  }
  // The hh:mm of a zone offset after its sign; the ":" may be left out when `compact_ok`.
  bool OffsetDigits(bool compact_ok, int& hh, int& mm) {
    return Digits(2, hh) && (Accept(':') || compact_ok) && Digits(2, mm);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The first field out of range, or nullptr. The service's reader names the day after the time of
// day, RFC 3339's before it; each keeps its own order so that its messages stay as they were.
const char* OutOfRange(const CivilTime& c, bool day_last) {
  if (c.month < 1 || c.month > 12) return "month out of range";
  const bool day_ok = c.day >= 1 && c.day <= DaysInMonth(c.year, c.month);
  if (!day_ok && !day_last) return "day out of range";
  static constexpr struct {
    int CivilTime::*field;
    int high;
    const char* why;
  } kClock[] = {{&CivilTime::hour, 23, "hour out of range"},
                {&CivilTime::minute, 59, "minute out of range"},
                {&CivilTime::second, 59, "second out of range"},
                {&CivilTime::nanosecond, kNanosPerSecond - 1, "fraction out of range"}};
  for (const auto& f : kClock) {
    if (c.*f.field < 0 || c.*f.field > f.high) return f.why;
  }
  return day_ok ? nullptr : "day out of range";
}

// A calendar reading already range-checked.
DateTime Compose(const CivilTime& c, int offset_seconds) {
  const std::int64_t local =
      DaysFromCivil(c.year, c.month, c.day) * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second;
  return DateTime::FromUnix(local - offset_seconds, c.nanosecond, offset_seconds);
}

Error ParseError(std::string_view text, const char* why) {
  return Error::Text("cannot parse \"" + std::string(text) + "\" as an RFC 3339 date-time: " + why);
}

Error ServiceTimeError(std::string_view text, std::string_view why) {
  std::string msg = "parsing time \"";
  msg.append(text);
  msg += "\": ";
  msg.append(why);
  return Error::Text(std::move(msg));
}

// The one digit writer: `value` in at least `width` digits, zeros in front; returns the end.
char* PutDigits(char* p, std::uint64_t value, int width) {
  int n = 1;
  for (std::uint64_t rest = value; rest >= 10; rest /= 10) ++n;
  char* const end = p + (n < width ? width : n);
  for (char* q = end; q != p; value /= 10) *--q = static_cast<char>('0' + value % 10);
  return end;
}

char* PutOffset(char* p, int offset_seconds) {
  const int minutes = (offset_seconds < 0 ? -offset_seconds : offset_seconds) / 60;
  *p++ = offset_seconds < 0 ? '-' : '+';
  p = PutDigits(p, static_cast<std::uint64_t>(minutes / 60), 2);
  *p++ = ':';
  return PutDigits(p, static_cast<std::uint64_t>(minutes % 60), 2);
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
  t.offset_ = os::LocalOffsetAt(t.seconds_);
  return t;
}

DateTime DateTime::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FromUnixLocal(ts.tv_sec, ts.tv_nsec);
}

Result<DateTime> DateTime::FromCivil(const CivilTime& c, int offset_seconds) {
  if (const char* why = OutOfRange(c, false)) return Error::Text(why);
  return Compose(c, offset_seconds);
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
  char buf[16];
  return std::string(buf, PutOffset(buf, offset_seconds));
}

std::string FormatDateTime(const DateTime& time, const DateTimeFormat& format) {
  // Every listed row writes its times: the text is made by hand, as printf costs more than the
  // rest of the row's time together. Years have at least four digits, and a sign before year 0
  // (the unset time seen west of Greenwich falls in year 0, 0000-12-31).
  const CivilTime c = time.Civil();
  char buf[80];  // "-" 12 digits of year, "-MM-DDThh:mm:ss" 15, ".fffffffff" 10, the offset 11 at most
  char* p = buf;
  if (c.year < 0) *p++ = '-';
  p = PutDigits(p, c.year < 0 ? 0ULL - static_cast<std::uint64_t>(c.year) : static_cast<std::uint64_t>(c.year), 4);
  const struct {
    char separator;
    int value;
  } fields[] = {{'-', c.month}, {'-', c.day}, {'T', c.hour}, {':', c.minute}, {':', c.second}};
  for (const auto& f : fields) {
    *p++ = f.separator;
    p = PutDigits(p, static_cast<std::uint64_t>(f.value), 2);
  }
  if (format.fraction != DateTimeFormat::Fraction::kNone) {
    static constexpr int kDivisor[] = {100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1};
    int kept = format.digits < 1 ? 1 : (format.digits > 9 ? 9 : format.digits);
    int fraction = c.nanosecond / kDivisor[kept - 1];  // truncated, never rounded
    if (format.fraction == DateTimeFormat::Fraction::kTrimmed) {
      for (; kept > 0 && fraction % 10 == 0; fraction /= 10) --kept;
    }
    if (kept > 0) {
      *p++ = '.';
      p = PutDigits(p, static_cast<std::uint64_t>(fraction), kept);
    }
  }
  if (time.OffsetSeconds() == 0 && format.z_for_utc) {
    *p++ = 'Z';
  } else {
    p = PutOffset(p, time.OffsetSeconds());
  }
  return std::string(buf, p);
}

std::string FormatRFC3339(const DateTime& time) { return FormatDateTime(time, DateTimeFormat{}); }

std::string FormatServiceTime(const DateTime& time) {
  return FormatDateTime(time, {DateTimeFormat::Fraction::kFixed, 3, true});
}

std::string FormatLocalTime(const DateTime& time) {
  return FormatDateTime(time.InLocal(), {DateTimeFormat::Fraction::kTrimmed, 3, false});
}

Result<DateTime> ParseRFC3339(std::string_view text) {
  Scanner s(text);
  CivilTime c;
  if (!s.Date(c)) return ParseError(text, "bad date");
  if (!s.AcceptEither('T', 't')) return ParseError(text, "missing T");
  if (!s.Digits(2, c.hour) || !s.Accept(':') || !s.Digits(2, c.minute) || !s.Accept(':') || !s.Digits(2, c.second)) {
    return ParseError(text, "bad time of day");
  }
  if (s.Accept('.') && s.Fraction(c.nanosecond) == 0) return ParseError(text, "empty fraction");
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
    if (!s.OffsetDigits(false, oh, om)) return ParseError(text, "bad zone offset");
    if (oh > 23 || om > 59) return ParseError(text, "zone offset out of range");
    offset = sign * (oh * 3600 + om * 60);
  }
  if (!s.AtEnd()) return ParseError(text, "extra text after the zone");
  if (const char* why = OutOfRange(c, false)) return ParseError(text, why);
  return Compose(c, offset);
}

Result<DateTime> ParseServiceTime(std::string_view text) {
  if (text.empty()) return DateTime::FromUnix(0);
  static constexpr std::string_view kBadForm = "not a date-time of the form 2006-01-02T15:04:05Z07:00";
  Scanner s(text);
  CivilTime c;
  if (!s.Date(c) || !s.Accept('T') || !s.Digits(2, c.hour) || !s.Accept(':') || !s.Digits(2, c.minute)) {
    return ServiceTimeError(text, kBadForm);
  }
  int offset = 0;
  bool zone_ok = true;
  if (s.Accept(':')) {
    if (!s.Digits(2, c.second)) return ServiceTimeError(text, kBadForm);
    int digits = 0;
    if (s.Peek() == '.' && Scanner::IsDigit(s.Peek(1))) {
      s.Accept('.');
      digits = s.Fraction(c.nanosecond);
    }
    // The zone: nothing (UTC), Z, or a signed offset, hhmm only after three or six digits.
    if (!s.AtEnd() && !s.Accept('Z')) {
      const int sign = s.Accept('+') ? 1 : (s.Accept('-') ? -1 : 0);
      int oh = 0;
      int om = 0;
      zone_ok = sign != 0 && s.OffsetDigits(digits == 3 || digits == 6, oh, om) && oh <= 23 && om <= 59;
      offset = sign * (oh * 3600 + om * 60);
    }
  } else {
    // Reduced precision: hh:mm, then Z or the end.
    s.Accept('Z');
  }
  if (!zone_ok || !s.AtEnd()) return ServiceTimeError(text, kBadForm);
  if (const char* why = OutOfRange(c, true)) return ServiceTimeError(text, why);
  return Compose(c, offset);
}

}  // namespace vg::util
