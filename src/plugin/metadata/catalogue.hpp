// The single place where the plug-in's commands are declared, and the two views of it: the
// parser's records and the handshake's records.
#pragma once

#include <string>
#include <vector>

#include "cli/command.hpp"
#include "kit/plugin/metadata.hpp"

namespace vg::plugin::metadata {

// A fresh copy of the 15 parser records: the 14 service commands sorted by name, then help.
std::vector<cli::Command> GetCLICommands();

// The handshake view of GetCLICommands().
std::vector<kit::plugin::Command> GetPluginCommands();
std::vector<kit::plugin::Command> getPluginCommands(const std::vector<cli::Command>& cliCommands);

std::vector<kit::plugin::Namespace> Namespaces();
std::vector<std::string> PluginAliases();

}  // namespace vg::plugin::metadata
