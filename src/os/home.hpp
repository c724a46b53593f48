// The user's home directory.
#pragma once

#include <string>

namespace vg::os {

// The user's home directory, or empty when it cannot be found.
std::string UserHomeDir();

}  // namespace vg::os
