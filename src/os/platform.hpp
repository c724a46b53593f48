// The name of the operating system the program was built for, as the service's User-Agent
// field names it.
#pragma once

namespace vg::os {

const char* OperatingSystemName();

}  // namespace vg::os
