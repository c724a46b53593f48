#pragma once

#include <string>

#include "util/rfc3339.hpp"

namespace vg::plugin::utils {

// A service time (UTC, "Z" form) shown in the machine's local zone; the epoch shows as "-",
// and any other form is shown as it came.
std::string HumanizeDate(const std::string& theDate);

// The same for a time already read: what HumanizeDate(util::FormatServiceTime(when)) shows,
// without the text in between for the usual time (in UTC, with a four-digit year).
std::string HumanizeDate(const util::DateTime& when);

}  // namespace vg::plugin::utils
