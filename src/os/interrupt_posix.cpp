#include "os/interrupt.hpp"

namespace vg::os {

// The signal's default action already ends the process that way.
void EndRunOnInterrupt() {}

}  // namespace vg::os
