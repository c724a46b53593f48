// The dates of HTTP headers (Retry-After, Date): the preferred "Sun, 06 Nov 1994 08:49:37 GMT",
// the obsolete "Sunday, 06-Nov-94 08:49:37 GMT" (two-digit years from 70 on are the 1900s) and
// asctime's "Sun Nov  6 08:49:37 1994". The day's name is not checked against the date; a
// leap second (:60) reads as the next second.
#pragma once

#include <optional>
#include <string_view>

#include "util/rfc3339.hpp"

namespace vg::util {

// The moment in UTC, or nullopt for any other text or a date that does not exist.
std::optional<DateTime> ParseHTTPDate(std::string_view text);

}  // namespace vg::util
