// The service's date-time values: read leniently in the forms the service is known to send,
// written always in one form with millisecond precision.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vg::models {

// A wall-clock time together with the zone offset it was read with. The default value is the
// unset time, 0001-01-01T00:00:00Z.
struct DateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int nanosecond = 0;
  int offset_minutes = 0;  // east of UTC

  // Reads date T time in any of the accepted forms:
  //   hh:mm:ss with any fraction and zone Z, ±hh:mm or none (none is UTC);
  //   hh:mm:ss with exactly three or six fraction digits and zone ±hhmm;
  //   hh:mm followed by Z or by nothing (UTC).
  // Fraction digits past the ninth are dropped. The empty text is the Unix epoch.
  static util::Result<DateTime> Parse(std::string_view text);
  static DateTime UnixEpoch();

  bool IsZero() const { return *this == DateTime{}; }

  // The wire form: 2020-06-01T08:30:00.000Z, or ±hh:mm in place of Z for a non-zero offset.
  // This is also the text the commands humanize for display.
  std::string String() const;

  bool operator==(const DateTime&) const = default;
};

// True when `text` is a date-time Parse accepts (the empty text is not one).
bool IsDateTime(std::string_view text);

}  // namespace vg::models
