#include "kit/configuration/paths.hpp"

#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/configuration/env.hpp"

namespace vg::kit::configuration {
namespace {

// Joining onto an unknown directory gives an unknown path, never a relative one.
std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return {};
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

std::string PasswordDatabaseHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string UserHomeDir() {
  const Env home{"HOME", ""};
  std::string dir = home.Get();
  return dir.empty() ? PasswordDatabaseHome() : dir;
}

std::string HomeDir() {
  std::string dir = EnvConfigHome.Get();
  return dir.empty() ? UserHomeDir() : dir;
}

std::string ConfigDir() {
  std::string dir = EnvConfigDir.Get();
  if (!dir.empty()) return dir;
  const std::string home = HomeDir();
  const std::string current = Join(home, ".kavexcloud");
  if (!current.empty() && PathExists(current)) return current;
  return Join(home, ".lumora");
}

std::string ConfigFilePath() { return Join(ConfigDir(), "config.json"); }
std::string CFConfigDir() { return Join(ConfigDir(), ".cf"); }
std::string CFConfigFilePath() { return Join(CFConfigDir(), "config.json"); }
std::string PluginRepoDir() { return Join(ConfigDir(), "plugins"); }
std::string PluginDir(std::string_view name) { return Join(PluginRepoDir(), name); }

}  // namespace vg::kit::configuration
