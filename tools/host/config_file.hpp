// The host's configuration directory and its config.json, written the way the host does: the
// session record's keys in their fixed order, two blanks of indent, owner-only permissions.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace vg::tools::host {

// KAVEXCLOUD_CONFIG_HOME when set; otherwise HOME (or KAVEXCLOUD_HOME, LUMORA_HOME) joined with
// ".kavexcloud" when that exists, else ".lumora".
std::string ConfigDir();
std::string ConfigFilePath();
std::string PluginRepoDir();

// The record in memory: every known key at its zero value, overlaid with the file's values.
// A missing file gives the zero record; a file that is not a JSON object is an error (it is
// not overwritten).
util::Result<nlohmann::ordered_json> LoadConfig();
util::Error SaveConfig(const nlohmann::ordered_json& record);

}  // namespace vg::tools::host
