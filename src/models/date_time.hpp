// The service's date-time values are util's; their wire forms are util::ParseServiceTime and
// util::FormatServiceTime.
#pragma once

#include <string_view>

#include "util/rfc3339.hpp"

namespace vg::models {

using DateTime = util::DateTime;

// True when `text` is a date-time the service may send (the empty text is not one).
inline bool IsDateTime(std::string_view text) { return !text.empty() && util::ParseServiceTime(text).ok(); }

}  // namespace vg::models
