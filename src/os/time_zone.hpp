// The local time zone.
#pragma once

#include <cstdint>

namespace vg::os {

// The local zone's offset from UTC in seconds at the instant `seconds` after the Unix epoch; 0
// when the system cannot tell.
int LocalOffsetAt(std::int64_t seconds);

}  // namespace vg::os
