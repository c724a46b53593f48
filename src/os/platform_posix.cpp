/*
 * Names the system with a constant fixed at build time.
 */
#include "os/platform.hpp"

namespace vg::os {

const char* OperatingSystemName() { return "linux"; }

}  // namespace vg::os
