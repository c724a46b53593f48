#pragma once

#include <string>
#include <vector>

#include "kit/plugin/plugin.hpp"

namespace vg::kit::plugin {

// The version of the host-integration kit, sent in the handshake and stamped into the host file.
inline constexpr VersionType kKitVersion{0, 5, 0};

// Handshake when `args` is exactly {"SendMetadata"}, otherwise a command run. Returns the
// process's exit status.
int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args);

}  // namespace vg::kit::plugin
