/*
 * Converts the Cloud Foundry record to and from JSON by means of field tables that pair each
 * member with its key. Unmarshal parses the bytes, fills the record, checks its version and then
 * keeps the parsed document in `raw`. Marshal writes from the main table alone, so a key found
 * only in `raw` is not part of its output. The DecodeValue and EncodeValue overloads do the same
 * work for the nested records.
 */
#include "kit/configuration/cf_config_data.hpp"

#include <array>

namespace vg::kit::configuration {
namespace {

constexpr int kFileIndent = 2;

// "guid" must stay the first entry, because EncodeValue drops it by position. Some keys differ
// from the member names, such as "total_routes" for RoutesLimit.
const std::array<FieldSpec<QuotaDefinition>, 8> kQuotaFields{
    Field<&QuotaDefinition::GUID>("guid"),
    Field<&QuotaDefinition::Name>("name"),
    Field<&QuotaDefinition::MemoryLimit>("memory_limit"),
    Field<&QuotaDefinition::InstanceMemoryLimit>("instance_memory_limit"),
    Field<&QuotaDefinition::RoutesLimit>("total_routes"),
    Field<&QuotaDefinition::ServicesLimit>("total_services"),
    Field<&QuotaDefinition::NonBasicServicesAllowed>("non_basic_services_allowed"),
    Field<&QuotaDefinition::AppInstanceLimit>("app_instance_limit"),
};

const std::array<FieldSpec<OrganizationFields>, 3> kOrganizationFields{
    Field<&OrganizationFields::GUID>("GUID"),
    Field<&OrganizationFields::Name>("Name"),
    Field<&OrganizationFields::QuotaDefinition>("QuotaDefinition"),
};

const std::array<FieldSpec<SpaceFields>, 3> kSpaceFields{
    Field<&SpaceFields::GUID>("GUID"),
    Field<&SpaceFields::Name>("Name"),
    Field<&SpaceFields::AllowSSH>("AllowSSH"),
};

// A new member needs an entry here, or Marshal leaves it out and Unmarshal does not fill it. The
// array size has to grow with it, since a surplus entry does not compile.
const std::array<FieldSpec<CFConfigData>, 25> kCFConfigFields{
    Field<&CFConfigData::AccessToken>("AccessToken"),
    Field<&CFConfigData::APIVersion>("APIVersion"),
    Field<&CFConfigData::AsyncTimeout>("AsyncTimeout"),
    Field<&CFConfigData::AuthorizationEndpoint>("AuthorizationEndpoint"),
    Field<&CFConfigData::ColorEnabled>("ColorEnabled"),
    Field<&CFConfigData::ConfigVersion>("ConfigVersion"),
    Field<&CFConfigData::DopplerEndpoint>("DopplerEndpoint"),
    Field<&CFConfigData::Locale>("Locale"),
    Field<&CFConfigData::LogCacheEndPoint>("LogCacheEndPoint"),
    Field<&CFConfigData::MinCLIVersion>("MinCLIVersion"),
    Field<&CFConfigData::MinRecommendedCLIVersion>("MinRecommendedCLIVersion"),
    Field<&CFConfigData::OrganizationFields>("OrganizationFields"),
    Field<&CFConfigData::PluginRepos>("PluginRepos"),
    Field<&CFConfigData::RefreshToken>("RefreshToken"),
    Field<&CFConfigData::RoutingAPIEndpoint>("RoutingAPIEndpoint"),
    Field<&CFConfigData::SpaceFields>("SpaceFields"),
    Field<&CFConfigData::SSHOAuthClient>("SSHOAuthClient"),
    Field<&CFConfigData::SSLDisabled>("SSLDisabled"),
    Field<&CFConfigData::Target>("Target"),
    Field<&CFConfigData::Trace>("Trace"),
    Field<&CFConfigData::UaaEndpoint>("UaaEndpoint"),
    Field<&CFConfigData::LoginAt>("LoginAt"),
    Field<&CFConfigData::UAAGrantType>("UAAGrantType"),
    Field<&CFConfigData::UAAOAuthClient>("UAAOAuthClient"),
    Field<&CFConfigData::UAAOAuthClientSecret>("UAAOAuthClientSecret"),
};

bool IsKnownConfigVersion(int version) { return version == 3 || version == 4; }

}  // namespace

bool DecodeValue(const Json& value, QuotaDefinition& out) {
  return DecodeObject<QuotaDefinition>(value, out, kQuotaFields);
}
bool DecodeValue(const Json& value, OrganizationFields& out) {
  return DecodeObject<OrganizationFields>(value, out, kOrganizationFields);
}
bool DecodeValue(const Json& value, SpaceFields& out) { return DecodeObject<SpaceFields>(value, out, kSpaceFields); }

void EncodeValue(util::JsonWriter& out, const QuotaDefinition& value) {
  // "guid" is the one member left out when empty.
  std::span<const FieldSpec<QuotaDefinition>> fields(kQuotaFields);
  // With an empty GUID, subspan(1) skips the first of the eight entries and the other seven are
  // written, even those that are zero or empty.
  EncodeObject<QuotaDefinition>(out, value, value.GUID.empty() ? fields.subspan(1) : fields);
}
void EncodeValue(util::JsonWriter& out, const OrganizationFields& value) {
  EncodeObject<OrganizationFields>(out, value, kOrganizationFields);
}
void EncodeValue(util::JsonWriter& out, const SpaceFields& value) {
  EncodeObject<SpaceFields>(out, value, kSpaceFields);
}

CFConfigData CFConfigData::NewDefault(bool file_exists) {
  CFConfigData data;
  data.UAAOAuthClient = std::string(kCFOAuthClient);
  // For an existing file PluginRepos stays unset, so the default repository is not added to a file
  // that does not list it.
  if (!file_exists) {
    data.PluginRepos = std::vector<PluginRepo>{{std::string(kCFCommunityRepoName), std::string(kCFCommunityRepoURL)}};
  }
  return data;
}

std::string CFConfigData::Marshal() const {
  // The version is changed on a copy, as the method is const; the record in memory keeps its own
  // number.
  CFConfigData out = *this;
  // A fresh record has version 0 and is written as 4. Written as 0, it would be discarded by the
  // next Unmarshal.
  if (out.ConfigVersion != 3) out.ConfigVersion = 4;
  util::JsonWriter writer(kFileIndent);
  EncodeObject<CFConfigData>(writer, out, kCFConfigFields);
  return writer.take();
}

util::Error CFConfigData::Unmarshal(std::string_view bytes) {
  auto doc = ParseObject(bytes);
  // A parse failure returns before anything is changed, so the record and `raw` keep their earlier
  // contents.
  if (!doc) return doc.error();
  DecodeObject<CFConfigData>(*doc, *this, kCFConfigFields);
  // This has to follow the decoding, which supplies ConfigVersion. A file with version 5 loses
  // even the default OAuth client from NewDefault, and the caller still gets success.
  if (!IsKnownConfigVersion(ConfigVersion)) {
    *this = CFConfigData();
    return {};
  }
  // Moved last, since the decoding above still reads the document.
  raw = std::move(doc).value();
  return {};
}

}  // namespace vg::kit::configuration
