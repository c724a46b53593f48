#pragma once

#include <vector>

#include "cli/command.hpp"

namespace vg::plugin::metadata {

// The five gateway commands, in declaration order.
std::vector<cli::Command> GatewayCommands();

}  // namespace vg::plugin::metadata
