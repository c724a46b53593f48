/*
 * Finds the configuration directory from the environment and moves the session record between
 * config.json and memory. The paths are worked out anew at each call and nothing is cached, so
 * callers load, edit and save one record themselves. Loading lays the file over a full set of
 * defaults, and saving writes the whole record back. Concurrent edits are not merged: the later
 * save replaces the earlier one.
 */
#include "host/config_file.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "common/files.hpp"
#include "util/atomic_file.hpp"
#include "util/json_writer.hpp"

namespace vg::tools::host {
namespace {

using nlohmann::ordered_json;

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

constexpr const char* kUnsetTime = "0001-01-01T00:00:00Z";

// The session record with every key at its zero value, in the order the host writes them.
ordered_json ZeroRecord() {
  // ordered_json keeps insertion order, so moving a line here moves the key in files that are
  // written afresh.
  return ordered_json{
      {"APIEndpoint", ""},
      {"IsPrivate", false},
      {"ConsoleEndpoint", ""},
      {"ConsolePrivateEndpoint", ""},
      {"CloudType", ""},
      {"CloudName", ""},
      {"Region", ""},
      {"RegionID", ""},
      {"IAMEndpoint", ""},
      {"IAMPrivateEndpoint", ""},
      {"IAMToken", ""},
      {"IAMRefreshToken", ""},
      {"Account", ordered_json{{"GUID", ""}, {"Name", ""}, {"Owner", ""}}},
      {"ResourceGroup", ordered_json{{"GUID", ""}, {"Name", ""}, {"State", ""}, {"Default", false}, {"QuotaID", ""}}},
      {"LoginAt", kUnsetTime},
      {"CFDETargeted", false},
      {"CFDEEnvID", ""},
      {"PluginRepos", nullptr},
      {"SSLDisabled", false},
      {"Locale", ""},
      {"Trace", ""},
      {"ColorEnabled", ""},
      {"HTTPTimeout", 0},
      {"CLIInfoEndpoint", ""},
      {"CheckCLIVersionDisabled", false},
      {"UsageStatsDisabled", false},
      {"UsageStatsEnabled", false},
      {"UsageStatsEnabledLastUpdate", kUnsetTime},
      {"SDKVersion", ""},
      {"UpdateCheckInterval", 0},
      {"UpdateRetryCheckInterval", 0},
      {"UpdateNotificationInterval", 0},
  };
}

}  // namespace

std::string ConfigDir() {
  // Used as it stands, with no subdirectory added.
  if (const char* dir = Env("KAVEXCLOUD_CONFIG_HOME")) return dir;
  std::string home;
  // The first of these three that is set and not empty wins; HOME comes last.
  if (const char* h = Env("KAVEXCLOUD_HOME")) {
    home = h;
  } else if (const char* h2 = Env("LUMORA_HOME")) {
    home = h2;
  } else if (const char* h3 = Env("HOME")) {
    home = h3;
  }
  const std::string current = home + "/.kavexcloud";
  // With HOME=/home/u and no /home/u/.kavexcloud, this gives /home/u/.lumora, whether or not that
  // exists.
  return Exists(current) ? current : home + "/.lumora";
}

std::string ConfigFilePath() { return ConfigDir() + "/config.json"; }
std::string PluginRepoDir() { return ConfigDir() + "/plugins"; }

util::Result<ordered_json> LoadConfig() {
  ordered_json record = ZeroRecord();
  const std::string path = ConfigFilePath();
  // A missing file is told apart from an unreadable one here, because ReadWholeFile returns
  // nothing for both.
  if (!Exists(path)) return record;
  const auto text = common::ReadWholeFile(path);
  if (!text) return util::Error::Text("cannot read " + path);
  const ordered_json file = ordered_json::parse(*text, nullptr, false);
  if (!file.is_object()) return util::Error::Text(path + " is not a JSON object; fix or remove it");
  // The overlay is one level deep: an "Account" in the file replaces the default object whole.
  // Known keys keep their place, and unknown ones are appended and so survive the next save.
  for (const auto& [key, value] : file.items()) record[key] = value;
  return record;
}

util::Error SaveConfig(const ordered_json& record) {
  // The directory has to exist before the file can be written into it.
  if (auto err = common::MakeDirectories(ConfigDir(), 0700)) return err;
  return util::WriteFileAtomic(ConfigFilePath(), util::WriteJson(record, 2), 0600);
}

}  // namespace vg::tools::host
