// Installed plug-ins: the handshake that describes one, and the command run that hands the
// terminal over to it.
#pragma once

#include <string>
#include <vector>

#include "util/result.hpp"

namespace vg::tools::host {

inline constexpr const char* kHostName = "kavexcloud";
inline constexpr int kHostVersion[3] = {2, 0, 0};

struct PluginInfo {
  std::string name;
  std::string version;  // "0.4.0"
  std::vector<std::string> namespaces;
  std::vector<std::string> commands;  // names and aliases
};

// Runs `binary SendMetadata` and checks the document: a JSON object with a name, versions, a
// minimum host version this host satisfies, namespaces and commands.
util::Result<PluginInfo> Handshake(const std::string& binary);

// Copies the plug-in into PluginRepoDir()/NAME/NAME after a good handshake.
util::Result<PluginInfo> InstallPlugin(const std::string& binary);

// The installed plug-in that adds `ns`, with its binary's path.
util::Result<std::pair<PluginInfo, std::string>> FindPluginFor(const std::string& ns);

// Replaces this process with the plug-in, given the words after the namespace, and the host's
// variables set. Returns only on failure.
util::Error RunPlugin(const std::string& binary, const std::string& ns, const std::vector<std::string>& words);

}  // namespace vg::tools::host
