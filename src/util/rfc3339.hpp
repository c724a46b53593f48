// The one date-time type: nanosecond precision and a fixed offset from UTC. Its text forms are
// functions over it (RFC 3339, the service's wire form, the form shown to people), all written
// by one digit writer, and conversion to the machine's local time zone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vg::util {

// A calendar reading of a moment as seen at some offset from UTC.
struct CivilTime {
  std::int64_t year = 1;
  int month = 1;       // 1..12
  int day = 1;         // 1..31
  int hour = 0;        // 0..23
  int minute = 0;      // 0..59
  int second = 0;      // 0..59
  int nanosecond = 0;  // 0..999999999
};

// One moment, kept together with the offset it was read or made in so that writing it back
// gives the same text. The default value is the unset time: 0001-01-01T00:00:00Z.
class DateTime {
 public:
  DateTime() = default;

  // The moment `seconds` + `nanos` after 1970-01-01T00:00:00Z, seen at `offset_seconds`.
  static DateTime FromUnix(std::int64_t seconds, std::int64_t nanos = 0, int offset_seconds = 0);
  // The same moment, seen in the machine's local time zone (the TZ environment variable rules).
  static DateTime FromUnixLocal(std::int64_t seconds, std::int64_t nanos = 0);
  // The current moment in the local time zone.
  static DateTime Now();
  // A calendar reading taken at `offset_seconds`; an error when a field is out of range
  // (month 13, 30 February, hour 24, ...).
  static Result<DateTime> FromCivil(const CivilTime& civil, int offset_seconds);

  std::int64_t UnixSeconds() const { return seconds_; }
  int Nanosecond() const { return nanos_; }
  int OffsetSeconds() const { return offset_; }
  CivilTime Civil() const;

  DateTime InUTC() const { return FromUnix(seconds_, nanos_, 0); }
  DateTime InLocal() const { return FromUnixLocal(seconds_, nanos_); }

  // True for the unset time, whatever offset it is seen at.
  bool IsUnset() const;
  // Same moment (offsets may differ).
  bool Equal(const DateTime& other) const { return seconds_ == other.seconds_ && nanos_ == other.nanos_; }
  // Same moment at the same offset.
  bool operator==(const DateTime& other) const = default;

 private:
  static constexpr std::int64_t kUnsetSeconds = -62135596800;  // 0001-01-01T00:00:00Z
  std::int64_t seconds_ = kUnsetSeconds;
  int nanos_ = 0;
  int offset_ = 0;
};

// How FormatDateTime writes the fraction of a second and the zone.
struct DateTimeFormat {
  enum class Fraction {
    kNone,     // never a fraction
    kTrimmed,  // up to `digits` digits (truncated, not rounded), trailing zeros dropped, none when zero
    kFixed,    // exactly `digits` digits (truncated)
  };
  Fraction fraction = Fraction::kTrimmed;
  int digits = 9;         // 1..9
  bool z_for_utc = true;  // "Z" for a zero offset; otherwise "+00:00"
};

// RFC 3339 text with up to nine fraction digits, trailing zeros dropped, and Z for UTC:
// 2006-01-02T15:04:05.999999999+07:00. Years are written with four digits (more when larger).
std::string FormatRFC3339(const DateTime& time);
std::string FormatDateTime(const DateTime& time, const DateTimeFormat& format);
// "+hh:mm" / "-hh:mm" of an offset (seconds of the offset are dropped).
std::string FormatOffset(int offset_seconds);

// Reads an RFC 3339 date-time: YYYY-MM-DDThh:mm:ss, an optional fraction of one or more digits
// (only the first nine count), and Z or a signed hh:mm offset. "t" and "z" are accepted for
// "T" and "Z". Every field is range-checked. The offset read is kept.
Result<DateTime> ParseRFC3339(std::string_view text);

// The forms the service is known to send, read leniently: date T time as
//   hh:mm:ss with any fraction and zone Z, ±hh:mm or none (none is UTC);
//   hh:mm:ss with exactly three or six fraction digits and zone ±hhmm;
//   hh:mm followed by Z or by nothing (UTC).
// Fraction digits past the ninth are dropped; years run 0000..9999. The empty text is the Unix
// epoch. The offset read is kept.
Result<DateTime> ParseServiceTime(std::string_view text);
// The wire form: 2020-06-01T08:30:00.000Z (milliseconds, truncated), ±hh:mm in place of Z for a
// non-zero offset.
std::string FormatServiceTime(const DateTime& time);
// The form shown to people: the moment in the local zone, up to three fraction digits with
// trailing zeros dropped (none when zero), and the offset as ±hh:mm, +00:00 for UTC.
std::string FormatLocalTime(const DateTime& time);

}  // namespace vg::util
