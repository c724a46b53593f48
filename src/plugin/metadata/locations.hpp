#pragma once

#include <vector>

#include "cli/command.hpp"

namespace vg::plugin::metadata {

// The two location commands, in declaration order.
std::vector<cli::Command> LocationCommands();

}  // namespace vg::plugin::metadata
