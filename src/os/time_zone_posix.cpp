/*
 * Reads the offset from the broken-down local time, so daylight saving at that instant counts.
 */
#include "os/time_zone.hpp"

#include <ctime>

namespace vg::os {

int LocalOffsetAt(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return static_cast<int>(tm.tm_gmtoff);
}

}  // namespace vg::os
