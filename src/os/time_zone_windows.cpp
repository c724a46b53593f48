#include "os/time_zone.hpp"

#include <ctime>

namespace vg::os {

// The local wall-clock time read back as if it were UTC differs from the instant by the offset.
int LocalOffsetAt(std::int64_t seconds) {
  const auto t = static_cast<__time64_t>(seconds);
  std::tm tm{};
  if (_localtime64_s(&tm, &t) != 0) return 0;
  const __time64_t wall = _mkgmtime64(&tm);
  return wall == -1 ? 0 : static_cast<int>(wall - t);
}

}  // namespace vg::os
