// Pieces every command group of the catalogue shares: the usage prefix and the shared flags.
#pragma once

#include <string>

#include "cli/command.hpp"

namespace vg::plugin::metadata {

inline constexpr const char* kNamespace = "vg";

// The placeholder is replaced by the host command's name when help is printed; the host
// receives it unreplaced.
std::string Cliprefix();

// The shared flags, with their descriptions translated by the plug-in's T.
cli::Flag FLAG_FORCE();
cli::Flag OutputJSON();
cli::Flag ConnectionName();
cli::Flag ConnectionNetworkID();
cli::Flag ConnectionNetworkType();
cli::Flag ConnectionNetworkAccountID();
cli::Flag GatewayName();
cli::Flag GatewayLocation();
cli::Flag GatewayRouting();
cli::Flag GatewayResourceGroupID();

// One catalogue entry; the description is a message id, translated here.
cli::Command Entry(const char* name, const char* alias, const char* category, const char* description,
                   const char* usage, std::vector<cli::Flag> flags);

}  // namespace vg::plugin::metadata
