/*
 * Prepares what a command-line run needs to find a logged-in session. SessionConfig embeds a fresh
 * token from MakeAccessToken, WriteConfig stores the result, and SessionEnv points the child at
 * the directory, so both must be given the same `dir`.
 */
#include "support/session.hpp"

#include <ctime>

#include "support/temp_dir.hpp"
#include "util/base64.hpp"

namespace vg::test {

std::string MakeAccessToken(const std::string& email, const std::string& account) {
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  // Issued now and expiring in 3600 s, so a check of the expiry time finds the token current
  // during a test.
  nlohmann::ordered_json claims = {
      {"iam_id", "LXid-0001"}, {"email", email}, {"account", {{"bss", account}}}, {"iat", now}, {"exp", now + 3600}};
  // The last part is fixed text and not a computed signature, so the token does not pass a
  // signature check.
  return util::Base64Encode(R"({"alg":"none","typ":"JWT"})", util::kBase64RawUrl) + "." +
         util::Base64Encode(claims.dump(), util::kBase64RawUrl) + ".signature";
}

nlohmann::ordered_json SessionConfig(const nlohmann::ordered_json& changes) {
  nlohmann::ordered_json c = {
      {"APIEndpoint", "https://cloud.lumora.com"},
      {"IAMEndpoint", "https://iam.cloud.lumora.com"},
      {"IAMToken", "Bearer " + MakeAccessToken()},
      {"IAMRefreshToken", "refresh-1"},
      {"Account", {{"GUID", "acc-1"}, {"Name", "Test Account"}, {"Owner", "owner@example.com"}}},
      {"Region", {{"Name", "us-south"}, {"MCCPID", ""}}},
      {"ResourceGroup", {{"GUID", ""}, {"Name", ""}, {"State", ""}, {"Default", false}, {"QuotaID", ""}}},
      {"CloudName", "lumora"},
      {"CloudType", "public"},
      {"Locale", ""},
      {"Trace", ""},
      {"ColorEnabled", ""},
      {"HTTPTimeout", 0},
      {"SSLDisabled", false},
      {"SDKVersion", "0.5.0"},
  };
  // Replaces whole top-level values: a change of {"Region": {"Name": "eu-de"}} leaves Region
  // without its MCCPID. A key not in the defaults is added.
  for (auto it = changes.begin(); it != changes.end(); ++it) c[it.key()] = it.value();
  return c;
}

void WriteConfig(const std::string& dir, const nlohmann::ordered_json& config) {
  WriteFile(dir + "/config.json", config.dump(2));
}

ProcessOptions SessionEnv(const std::string& dir, std::map<std::string, std::optional<std::string>> more,
                          std::string input) {
  std::map<std::string, std::optional<std::string>> env = {
      {"KAVEXCLOUD_CONFIG_HOME", dir},
      {"HOME", dir},
      {"KAVEXCLOUD_CLI", "kavexcloud"},
      {"KAVEXCLOUD_PLUGIN_NAMESPACE", "vg"},
      {"KAVEXCLOUD_COLOR", "false"},
      {"KAVEXCLOUD_TRACE", std::nullopt},
      {"LANG", "C"},
      {"TZ", "UTC"},
      {"LC_ALL", std::nullopt},
      {"LC_MESSAGES", std::nullopt},
      // Retries as a user gets them, with every wait between them a thousandth as long.
      {"KAVEXCLOUD_HTTP_RETRIES", std::nullopt},
      {"VG_TEST_RETRY_WAIT_SCALE", "0.001"},
  };
  // The caller's entries win, so {"TZ", nullopt} removes TZ instead of setting UTC.
  for (auto& [k, v] : more) env[k] = v;
  return WithEnv(std::move(env), std::move(input));
}

}  // namespace vg::test
