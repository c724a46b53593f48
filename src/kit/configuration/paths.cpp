/*
 * Builds the configuration paths by joining names onto a directory worked out from the environment
 * at the time of the call. An empty string means an unknown location, and Join passes it on, so
 * callers have to test for it before they touch the disk.
 */
#include "kit/configuration/paths.hpp"

#include "kit/configuration/env.hpp"
#include "os/files.hpp"
#include "os/home.hpp"

namespace vg::kit::configuration {
namespace {

// Joining onto an unknown directory gives an unknown path, never a relative one.
std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return {};
  // A directory that already ends in a separator gets no second one: "/" and "plugins" give
  // "/plugins".
  if (os::IsPathSeparator(dir.back())) return dir + std::string(name);
  return dir + os::PathSeparator() + std::string(name);
}

}  // namespace

std::string UserHomeDir() { return os::UserHomeDir(); }

std::string HomeDir() {
  std::string dir = EnvConfigHome.Get();
  return dir.empty() ? UserHomeDir() : dir;
}

std::string ConfigDir() {
  std::string dir = EnvConfigDir.Get();
  if (!dir.empty()) return dir;
  const std::string home = HomeDir();
  const std::string current = Join(home, ".kavexcloud");
  // An existing .kavexcloud wins even when .lumora exists too.
  if (!current.empty() && os::PathExists(current)) return current;
  return Join(home, ".lumora");
}

std::string ConfigFilePath() { return Join(ConfigDir(), "config.json"); }
std::string CFConfigDir() { return Join(ConfigDir(), ".cf"); }
std::string CFConfigFilePath() { return Join(CFConfigDir(), "config.json"); }
std::string PluginRepoDir() { return Join(ConfigDir(), "plugins"); }
std::string PluginDir(std::string_view name) { return Join(PluginRepoDir(), name); }

}  // namespace vg::kit::configuration
