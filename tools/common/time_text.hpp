// Clock readings and their text forms.
#pragma once

#include <cstdint>
#include <string>

namespace vg::tools::common {

// Milliseconds since 1970-01-01 00:00:00 UTC.
std::int64_t NowMillis();
// "2020-03-31T12:08:05.732Z": UTC with exactly three fraction digits.
std::string FormatMillisUtc(std::int64_t millis);
// RFC 3339 in UTC with the fraction's trailing zeros dropped (none when it is zero):
// "2020-03-31T12:08:05.73Z", "2020-03-31T12:08:05Z".
std::string FormatRfc3339Utc(std::int64_t millis);

}  // namespace vg::tools::common
