// The Cloud Foundry side's older file, in the ".cf" sub-directory of the host's configuration.
// Only its access token is ever consulted; the rest is kept so that writes preserve it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/lenient_record.hpp"
#include "kit/configuration/lx_config_data.hpp"
#include "kit/configuration/persistor.hpp"
#include "util/rfc3339.hpp"

namespace vg::kit::configuration {

// The public client of the Cloud Foundry command line, with its empty secret.
inline constexpr std::string_view kCFOAuthClient = "cf";
inline constexpr std::string_view kCFCommunityRepoName = "CF-Community";
inline constexpr std::string_view kCFCommunityRepoURL = "https://plugins.cloudfoundry.org";

struct QuotaDefinition {
  std::string GUID;  // "guid", left out when empty
  std::string Name;
  std::int64_t MemoryLimit = 0;
  std::int64_t InstanceMemoryLimit = 0;
  std::int64_t RoutesLimit = 0;
  std::int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  std::int64_t AppInstanceLimit = 0;
  bool operator==(const QuotaDefinition&) const = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  configuration::QuotaDefinition QuotaDefinition;
  bool operator==(const OrganizationFields&) const = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;
  bool operator==(const SpaceFields&) const = default;
};

bool DecodeValue(const Json& value, QuotaDefinition& out);
bool DecodeValue(const Json& value, OrganizationFields& out);
bool DecodeValue(const Json& value, SpaceFields& out);
void EncodeValue(util::JsonWriter& out, const QuotaDefinition& value);
void EncodeValue(util::JsonWriter& out, const OrganizationFields& value);
void EncodeValue(util::JsonWriter& out, const SpaceFields& value);

struct CFConfigData : DataInterface {
  std::string AccessToken;  // a UAA bearer credential, scheme word included
  std::string APIVersion;
  std::int64_t AsyncTimeout = 0;
  std::string AuthorizationEndpoint;
  std::string ColorEnabled;
  int ConfigVersion = 0;
  std::string DopplerEndpoint;
  std::string Locale;
  std::string LogCacheEndPoint;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;
  configuration::OrganizationFields OrganizationFields;
  std::optional<std::vector<PluginRepo>> PluginRepos;
  std::string RefreshToken;
  std::string RoutingAPIEndpoint;
  configuration::SpaceFields SpaceFields;
  std::string SSHOAuthClient;
  bool SSLDisabled = false;
  std::string Target;
  std::string Trace;
  std::string UaaEndpoint;
  util::DateTime LoginAt;
  std::string UAAGrantType;
  std::string UAAOAuthClient;
  std::string UAAOAuthClientSecret;

  Json raw = Json::object();

  // The record a store starts from: the public client, and, for a file that does not exist yet,
  // the community plug-in repository.
  static CFConfigData NewDefault(bool file_exists);

  // Written with ConfigVersion 4 unless it is 3.
  std::string Marshal() const override;
  // As for the main file; in addition a ConfigVersion other than 3 or 4 makes the whole record
  // zero and `raw` empty (a file of another generation is none of ours to read).
  util::Error Unmarshal(std::string_view bytes) override;
};

}  // namespace vg::kit::configuration
