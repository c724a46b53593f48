#pragma once

#include <string>

namespace vg::plugin::utils {

// A service time (UTC, "Z" form) shown in the machine's local zone; the epoch shows as "-",
// and any other form is shown as it came.
std::string HumanizeDate(const std::string& theDate);

}  // namespace vg::plugin::utils
