// A logged-in host session written into a temporary configuration directory, as the host's
// login leaves it, for runs of the real binary.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/process.hpp"

namespace vg::test {

// A three-part token whose claims carry `email` and the account.
std::string MakeAccessToken(const std::string& email = "user@example.com", const std::string& account = "acc-1");

// The config.json of a logged-in public-cloud session; `changes` are merged over it.
nlohmann::ordered_json SessionConfig(const nlohmann::ordered_json& changes = nlohmann::ordered_json::object());

// Writes `config` as dir/config.json.
void WriteConfig(const std::string& dir, const nlohmann::ordered_json& config);

// Options for a run against the configuration directory `dir`: the host's variables set,
// colour and trace off, East Asian width off.
ProcessOptions SessionEnv(const std::string& dir, std::map<std::string, std::optional<std::string>> more = {},
                          std::string input = "");

}  // namespace vg::test
