// Whether a descriptor is a terminal (a console).
#pragma once

namespace vg::os {

bool IsTerminal(int fd);

}  // namespace vg::os
