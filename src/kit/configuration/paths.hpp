// Where the host keeps its configuration. Every function reads the environment when called.
#pragma once

#include <string>
#include <string_view>

namespace vg::kit::configuration {

// The user's home directory: HOME, or the password database's entry when HOME is not set.
// Empty when neither gives one.
std::string UserHomeDir();
// KAVEXCLOUD_HOME, else LUMORA_HOME, else UserHomeDir().
std::string HomeDir();
// KAVEXCLOUD_CONFIG_HOME as it is; otherwise the home directory's ".kavexcloud" when that path
// exists, else its ".lumora" (whether or not it exists). Empty when no home directory is known:
// a configuration must never land in whatever the current directory happens to be.
std::string ConfigDir();
// The host's main file: ConfigDir()/config.json.
std::string ConfigFilePath();
// The Cloud Foundry side: ConfigDir()/.cf and its config.json.
std::string CFConfigDir();
std::string CFConfigFilePath();
// ConfigDir()/plugins: one sub-directory per installed plug-in.
std::string PluginRepoDir();
// PluginRepoDir()/<name>: a plug-in's own directory.
std::string PluginDir(std::string_view name);

}  // namespace vg::kit::configuration
