#pragma once

#include <vector>

#include "cli/command.hpp"

namespace vg::plugin::metadata {

// The seven connection commands, in declaration order.
std::vector<cli::Command> ConnectionCommands();

}  // namespace vg::plugin::metadata
