/*
 * Parses date-time text into a DateTime and writes it back with milliseconds and zone. Parse moves
 * a Scanner over the text from left to right, leaves the zone to ReadZone, and checks the ranges
 * only once the whole form has matched. String keeps three fraction digits, so a finer parsed time
 * does not survive the round trip.
 */
#include "models/date_time.hpp"

#include <cstdio>

namespace vg::models {
namespace {

// A cursor over the text; every reader consumes only on success.
class Scanner {
 public:
  // Holds a view, not a copy: the text must outlive the scanner.
  explicit Scanner(std::string_view text) : text_(text) {}

  bool Done() const { return pos_ == text_.size(); }
  bool Literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Looks `at` characters ahead without moving; past the end it is false, so callers need no
  // length check.
  bool Digit(std::size_t at) const {
    return pos_ + at < text_.size() && text_[pos_ + at] >= '0' && text_[pos_ + at] <= '9';
  }
  // Exactly `count` digits.
  bool Number(std::size_t count, int& out) {
    // All digits are checked before anything changes, so a number cut short leaves both the
    // position and `out` as they were.
    for (std::size_t i = 0; i < count; ++i) {
      if (!Digit(i)) return false;
    }
    out = 0;
    for (std::size_t i = 0; i < count; ++i) out = out * 10 + (text_[pos_ + i] - '0');
    pos_ += count;
    return true;
  }
  // One or more digits; returns how many, keeping at most nine as nanoseconds.
  std::size_t Fraction(int& nanos) {
    std::size_t n = 0;
    nanos = 0;
    while (Digit(0)) {
      if (n < 9) nanos = nanos * 10 + (text_[pos_] - '0');
      ++n;
      ++pos_;
    }
    // Scales a short fraction up to nanoseconds: ".5" gives 5, then eight more zeros, 500000000.
    // Digits after the ninth are consumed and counted but dropped, not rounded.
    for (std::size_t k = n; k < 9; ++k) nanos *= 10;
    return n;
  }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Every fourth year, except centuries not divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` indexes the table, so it must already be known to lie in 1 to 12.
int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

util::Error Fail(std::string_view text, std::string_view why) {
  std::string msg = "parsing time \"";
  msg.append(text);
  msg += "\": ";
  msg.append(why);
  return util::Error::Text(std::move(msg));
}

// The zone after the seconds: Z, ±hh:mm, or ±hhmm when `compact_ok`. Nothing left means UTC.
bool ReadZone(Scanner& s, bool compact_ok, int& offset) {
  offset = 0;
  if (s.Done()) return true;
  if (s.Literal('Z')) return s.Done();
  // The sign is kept before Literal moves past it, as it is needed once the digits are read.
  const char sign = s.Peek();
  if (!s.Literal('+') && !s.Literal('-')) return false;
  int hh = 0;
  int mm = 0;
  if (!s.Number(2, hh)) return false;
  const bool colon = s.Literal(':');
  if (!colon && !compact_ok) return false;
  if (!s.Number(2, mm) || !s.Done()) return false;
  if (hh > 23 || mm > 59) return false;
  // The sign applies to hours and minutes together: "-05:30" is -(5 * 60 + 30) = -330.
  offset = (sign == '-' ? -1 : 1) * (hh * 60 + mm);
  return true;
}

}  // namespace

DateTime DateTime::UnixEpoch() {
  DateTime t;
  // The other members keep the defaults DateTime gives them.
  t.year = 1970;
  return t;
}

util::Result<DateTime> DateTime::Parse(std::string_view text) {
  if (text.empty()) return UnixEpoch();
  static constexpr std::string_view kBadForm = "not a date-time of the form 2006-01-02T15:04:05Z07:00";
  DateTime t;
  Scanner s(text);
  if (!s.Number(4, t.year) || !s.Literal('-') || !s.Number(2, t.month) || !s.Literal('-') ||
      !s.Number(2, t.day) || !s.Literal('T') || !s.Number(2, t.hour) || !s.Literal(':') ||
      !s.Number(2, t.minute)) {
    return Fail(text, kBadForm);
  }
  bool zone_ok = true;
  if (s.Literal(':')) {
    if (!s.Number(2, t.second)) return Fail(text, kBadForm);
    std::size_t digits = 0;
    // The point is taken only with a digit behind it; a bare "." stays in place and ReadZone then
    // refuses it.
    if (s.Peek() == '.' && s.Digit(1)) {
      s.Literal('.');
      digits = s.Fraction(t.nanosecond);
    }
    // An offset without a colon passes only after exactly three or six fraction digits:
    // "05.123+0530" is read, "05+0530" is not.
    zone_ok = ReadZone(s, digits == 3 || digits == 6, t.offset_minutes);
  } else {
    // Reduced precision: hh:mm, then Z or the end.
    s.Literal('Z');
    zone_ok = s.Done();
  }
  if (!zone_ok) return Fail(text, kBadForm);

  struct Range {
    int value, low, high;
    std::string_view name;
  };
  // Seconds stop at 59, so a leap second written as 60 is refused.
  const Range ranges[] = {{t.month, 1, 12, "month"}, {t.hour, 0, 23, "hour"},
                          {t.minute, 0, 59, "minute"}, {t.second, 0, 59, "second"}};
  for (const auto& r : ranges) {
    if (r.value < r.low || r.value > r.high) return Fail(text, std::string(r.name) + " out of range");
  }
  // Must follow the range loop, since DaysIn relies on a valid month.
  if (t.day < 1 || t.day > DaysIn(t.month, t.year)) return Fail(text, "day out of range");
  return t;
}

std::string DateTime::String() const {
  // Every listed row writes its times: the usual values are written digit by digit, anything
  // outside the fixed widths by printf as before.
  const int millis = nanosecond / 1000000;
  const int offsetAbs = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  const auto fits = [](int v, int max) { return v >= 0 && v <= max; };
  // `put` writes a fixed number of digits and would cut off a larger value or garble a negative
  // one, so all values are tested first.
  if (fits(year, 9999) && fits(month, 99) && fits(day, 99) && fits(hour, 99) && fits(minute, 99) &&
      fits(second, 99) && fits(millis, 999) && fits(offsetAbs / 60, 99)) {
    // The longest text, with a numeric offset, takes 29 characters.
    char text[32];
    char* p = text;
    const auto put = [&p](int v, int width) {
      // Fills the field from its right end, which gives leading zeros: 7 in width 2 becomes "07".
      for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = static_cast<char>('0' + v % 10);
      p += width;
    };
    const auto sep = [&p](char c) { *p++ = c; };
    put(year, 4), sep('-'), put(month, 2), sep('-'), put(day, 2), sep('T'), put(hour, 2), sep(':');
    put(minute, 2), sep(':'), put(second, 2), sep('.'), put(millis, 3);
    if (offset_minutes == 0) {
      sep('Z');
    } else {
      sep(offset_minutes < 0 ? '-' : '+'), put(offsetAbs / 60, 2), sep(':'), put(offsetAbs % 60, 2);
    }
    return std::string(text, p);
  }
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour,
                        minute, second, nanosecond / 1000000);
  std::string out(buf, static_cast<std::size_t>(n));
  if (offset_minutes == 0) {
    out += 'Z';
  } else {
    const int abs = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset_minutes < 0 ? '-' : '+', abs / 60, abs % 60);
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Parse accepts the empty text as the epoch, so it has to be ruled out here first.
bool IsDateTime(std::string_view text) { return !text.empty() && DateTime::Parse(text).ok(); }

}  // namespace vg::models
