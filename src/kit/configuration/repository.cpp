/*
 * Answers questions about the host's configuration and changes it, over two stores: lx_ for the
 * main file and cf_ for the Cloud Foundry side. Getters pass Read a function that picks a value
 * out of the record, and setters pass Write one that changes it. The token setters use
 * lx_.WriteRaw instead and have to update both the typed field and the raw object. Login state,
 * e-mail and a few shared settings involve both stores, with the main one consulted or written
 * first.
 */
#include "kit/configuration/repository.hpp"

#include "kit/configuration/paths.hpp"
#include "kit/configuration/text_fold.hpp"
#include "kit/configuration/token_info.hpp"
#include "os/files.hpp"

namespace vg::kit::configuration {

// The two persistors have the same type but opposite uses, so swapping them would compile and put
// each record in the other's file. Both stores get the same error handler.
ReadWriter::ReadWriter(std::unique_ptr<Persistor> cf_persistor, std::unique_ptr<Persistor> persistor,
                       ErrorHandler on_error)
    : lx_(std::move(persistor), LXConfigData(), on_error), cf_(std::move(cf_persistor), on_error) {}

void ReadWriter::SetErrorHandler(const ErrorHandler& on_error) {
  lx_.SetErrorHandler(on_error);
  cf_.SetErrorHandler(on_error);
}

// The lambda returns by value, here and in the getters below, so the caller receives a copy and no
// reference into the record gets out.
std::string ReadWriter::APIEndpoint() {
  return Read([](const LXConfigData& d) { return d.APIEndpoint; });
}
bool ReadWriter::HasAPIEndpoint() {
  return Read([](const LXConfigData& d) { return !d.APIEndpoint.empty(); });
}
bool ReadWriter::IsPrivateEndpointEnabled() {
  return Read([](const LXConfigData& d) { return d.IsPrivate; });
}
bool ReadWriter::IsSSLDisabled() {
  return Read([](const LXConfigData& d) { return d.SSLDisabled; });
}
Endpoints ReadWriter::ConsoleEndpoints() {
  return Read([](const LXConfigData& d) { return Endpoints{d.ConsoleEndpoint, d.ConsolePrivateEndpoint}; });
}
Endpoints ReadWriter::IAMEndpoints() {
  return Read([](const LXConfigData& d) { return Endpoints{d.IAMEndpoint, d.IAMPrivateEndpoint}; });
}
Region ReadWriter::CurrentRegion() {
  // The record's Region field holds the name, so the ID comes from RegionID and goes first to fit
  // the order of the struct's members.
  return Read([](const LXConfigData& d) { return configuration::Region{d.RegionID, d.Region}; });
}
// Goes by the region's name; a RegionID on its own does not count as a target.
bool ReadWriter::HasTargetedRegion() {
  return Read([](const LXConfigData& d) { return !d.Region.empty(); });
}
std::string ReadWriter::CloudName() {
  return Read([](const LXConfigData& d) { return d.CloudName; });
}
std::string ReadWriter::CloudType() {
  return Read([](const LXConfigData& d) { return d.CloudType; });
}
util::DateTime ReadWriter::LoginAt() {
  return Read([](const LXConfigData& d) { return d.LoginAt; });
}
std::string ReadWriter::IAMToken() {
  return Read([](const LXConfigData& d) { return d.IAMToken; });
}
std::string ReadWriter::IAMRefreshToken() {
  return Read([](const LXConfigData& d) { return d.IAMRefreshToken; });
}

// Either side is enough: the Cloud Foundry store is asked only when there is no IAM token.
bool ReadWriter::IsLoggedIn() { return !IAMToken().empty() || cf_.IsLoggedIn(); }

bool ReadWriter::IsLoggedInWithServiceID() {
  const std::string token = IAMToken();
  return !token.empty() && NewIAMTokenInfo(token).SubjectType == "ServiceId";
}

// The address in the IAM token comes first, and the Cloud Foundry store fills in when the token
// yields none.
std::string ReadWriter::UserEmail() {
  std::string email = NewIAMTokenInfo(IAMToken()).UserEmail;
  return email.empty() ? cf_.UserEmail() : email;
}

// Falls back to the token's subject when it has no e-mail, so an identity without an address can
// still be shown. Unlike UserEmail, it does not ask the Cloud Foundry store.
std::string ReadWriter::UserDisplayText() {
  const IAMTokenInfo info = NewIAMTokenInfo(IAMToken());
  return info.UserEmail.empty() ? info.Subject : info.UserEmail;
}

std::string ReadWriter::IAMID() { return NewIAMTokenInfo(IAMToken()).IAMID; }
std::string ReadWriter::IMSAccountID() { return NewIAMTokenInfo(IAMToken()).Accounts.IMSAccountID; }

Account ReadWriter::CurrentAccount() {
  return Read([](const LXConfigData& d) { return d.Account; });
}
bool ReadWriter::HasTargetedAccount() {
  return Read([](const LXConfigData& d) { return !d.Account.GUID.empty(); });
}
ResourceGroup ReadWriter::CurrentResourceGroup() {
  return Read([](const LXConfigData& d) { return d.ResourceGroup; });
}
// Needs both the GUID and the name, whereas HasTargetedAccount is content with the GUID.
bool ReadWriter::HasTargetedResourceGroup() {
  return Read([](const LXConfigData& d) { return !d.ResourceGroup.GUID.empty() && !d.ResourceGroup.Name.empty(); });
}
// An unset list and an empty one look the same to the caller: both come back as an empty vector.
std::vector<PluginRepo> ReadWriter::PluginRepos() {
  return Read([](const LXConfigData& d) { return d.PluginRepos.value_or(std::vector<configuration::PluginRepo>{}); });
}
// Returns the first repository whose name matches without regard to case; the bool tells a miss
// from a record with empty fields. The loop runs over a copy of the list, so moving the match out
// leaves the stored one intact.
std::pair<PluginRepo, bool> ReadWriter::PluginRepo(const std::string& name) {
  for (auto& repo : PluginRepos()) {
    if (EqualFold(repo.Name, name)) return {std::move(repo), true};
  }
  return {configuration::PluginRepo{}, false};
}
std::string ReadWriter::Locale() {
  return Read([](const LXConfigData& d) { return d.Locale; });
}
std::string ReadWriter::Trace() {
  return Read([](const LXConfigData& d) { return d.Trace; });
}
std::string ReadWriter::ColorEnabled() {
  return Read([](const LXConfigData& d) { return d.ColorEnabled; });
}
std::string ReadWriter::CLIInfoEndpoint() {
  return Read([](const LXConfigData& d) { return d.CLIInfoEndpoint; });
}
std::string ReadWriter::SDKVersion() {
  return Read([](const LXConfigData& d) { return d.SDKVersion; });
}
std::string ReadWriter::CFDEEnvID() {
  return Read([](const LXConfigData& d) { return d.CFDEEnvID; });
}
std::int64_t ReadWriter::HTTPTimeout() {
  return Read([](const LXConfigData& d) { return d.HTTPTimeout; });
}
bool ReadWriter::CheckCLIVersionDisabled() {
  return Read([](const LXConfigData& d) { return d.CheckCLIVersionDisabled; });
}
bool ReadWriter::UsageStatsDisabled() {
  return Read([](const LXConfigData& d) { return d.UsageStatsDisabled; });
}
// The flag counts only together with the time of the choice: a file with UsageStatsEnabled true
// but no UsageStatsEnabledLastUpdate still reads as false here.
bool ReadWriter::UsageStatsEnabled() {
  return Read([](const LXConfigData& d) { return !d.UsageStatsEnabledLastUpdate.IsUnset() && d.UsageStatsEnabled; });
}
util::DateTime ReadWriter::UsageStatsEnabledLastUpdate() {
  return Read([](const LXConfigData& d) { return d.UsageStatsEnabledLastUpdate; });
}
std::chrono::nanoseconds ReadWriter::UpdateCheckInterval() {
  return Read([](const LXConfigData& d) { return d.UpdateCheckInterval; });
}
std::chrono::nanoseconds ReadWriter::UpdateRetryCheckInterval() {
  return Read([](const LXConfigData& d) { return d.UpdateRetryCheckInterval; });
}
std::chrono::nanoseconds ReadWriter::UpdateNotificationInterval() {
  return Read([](const LXConfigData& d) { return d.UpdateNotificationInterval; });
}

bool ReadWriter::HasTargetedCF() { return cf_.HasAPIEndpoint(); }
// With a Cloud Foundry endpoint set, CFDETargeted decides between this and HasTargetedPublicCF.
// Without one both are false, whatever the flag says.
bool ReadWriter::HasTargetedCFDE() {
  return HasTargetedCF() && Read([](const LXConfigData& d) { return d.CFDETargeted; });
}
bool ReadWriter::HasTargetedPublicCF() {
  return HasTargetedCF() && !Read([](const LXConfigData& d) { return d.CFDETargeted; });
}

namespace {

// Sets `key` in the file's members after removing every member the load would take for it
// (keys match without regard to case): a stale "iamtoken" left beside "IAMToken" would be read
// after it and win.
void ReplaceMember(Json& raw, std::string_view key, const std::string& value) {
  // erase invalidates the iterator it is given and returns the next one, so the loop steps forward
  // only when it keeps a member. For "IAMToken", {"iamtoken":"x","Trace":"y"} loses the first
  // member and keeps the second.
  for (auto it = raw.begin(); it != raw.end();) {
    it = EqualFold(it.key(), key) ? raw.erase(it) : std::next(it);
  }
  raw[std::string(key)] = value;
}

}  // namespace

// The typed field serves later reads and raw is what a token write saves, so both have to change
// in the same call. Setting only the field would leave the old token in the saved object.
void ReadWriter::SetIAMToken(const std::string& token) {
  lx_.WriteRaw([&](LXConfigData& d) {
    d.IAMToken = token;
    ReplaceMember(d.raw, "IAMToken", token);
  });
}

void ReadWriter::SetIAMRefreshToken(const std::string& token) {
  lx_.WriteRaw([&](LXConfigData& d) {
    d.IAMRefreshToken = token;
    ReplaceMember(d.raw, "IAMRefreshToken", token);
  });
}

// Changes both tokens inside one WriteRaw call, so the new pair goes in together; calling the two
// single setters would take two writes with a mixed pair between them.
void ReadWriter::SetIAMTokens(const std::string& token, const std::string& refreshToken) {
  lx_.WriteRaw([&](LXConfigData& d) {
    d.IAMToken = token;
    d.IAMRefreshToken = refreshToken;
    ReplaceMember(d.raw, "IAMToken", token);
    ReplaceMember(d.raw, "IAMRefreshToken", refreshToken);
  });
}

// Changes the typed field and leaves d.raw alone, as do the other setters that go through Write.
void ReadWriter::SetAPIEndpoint(const std::string& endpoint) {
  Write([&](LXConfigData& d) { d.APIEndpoint = endpoint; });
}
void ReadWriter::SetPrivateEndpointEnabled(bool enabled) {
  Write([&](LXConfigData& d) { d.IsPrivate = enabled; });
}
void ReadWriter::SetConsoleEndpoints(const Endpoints& endpoints) {
  Write([&](LXConfigData& d) {
    d.ConsoleEndpoint = endpoints.PublicEndpoint;
    d.ConsolePrivateEndpoint = endpoints.PrivateEndpoint;
  });
}
void ReadWriter::SetIAMEndpoints(const Endpoints& endpoints) {
  Write([&](LXConfigData& d) {
    d.IAMEndpoint = endpoints.PublicEndpoint;
    d.IAMPrivateEndpoint = endpoints.PrivateEndpoint;
  });
}
// Mirrors CurrentRegion: the name goes to Region and the ID to RegionID.
void ReadWriter::SetRegion(const configuration::Region& region) {
  Write([&](LXConfigData& d) {
    d.Region = region.Name;
    d.RegionID = region.ID;
  });
}
void ReadWriter::SetAccount(const configuration::Account& account) {
  Write([&](LXConfigData& d) { d.Account = account; });
}
void ReadWriter::SetResourceGroup(const configuration::ResourceGroup& group) {
  Write([&](LXConfigData& d) { d.ResourceGroup = group; });
}
void ReadWriter::SetLoginAt(const util::DateTime& time) {
  Write([&](LXConfigData& d) { d.LoginAt = time; });
}
// Creates the list on first use, since it is nullopt until then, and appends without looking for
// the name. When two entries share a name, PluginRepo finds the earlier one.
void ReadWriter::SetPluginRepo(const configuration::PluginRepo& repo) {
  Write([&](LXConfigData& d) {
    if (!d.PluginRepos) d.PluginRepos.emplace();
    d.PluginRepos->push_back(repo);
  });
}
void ReadWriter::UnsetPluginRepo(const std::string& name) {
  Write([&](LXConfigData& d) {
    if (!d.PluginRepos) return;
    auto& repos = *d.PluginRepos;
    for (auto it = repos.begin(); it != repos.end(); ++it) {
      // Removes the first match only, and returns at once because erase has invalidated the
      // iterator. Removing the last entry leaves an empty list, not nullopt.
      if (EqualLower(it->Name, name)) {
        repos.erase(it);
        return;
      }
    }
  });
}
void ReadWriter::SetHTTPTimeout(std::int64_t seconds) {
  Write([&](LXConfigData& d) { d.HTTPTimeout = seconds; });
}
void ReadWriter::SetCheckCLIVersionDisabled(bool disabled) {
  Write([&](LXConfigData& d) { d.CheckCLIVersionDisabled = disabled; });
}
void ReadWriter::SetUpdateCheckInterval(std::chrono::nanoseconds interval) {
  Write([&](LXConfigData& d) { d.UpdateCheckInterval = interval; });
}
void ReadWriter::SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval) {
  Write([&](LXConfigData& d) { d.UpdateRetryCheckInterval = interval; });
}
void ReadWriter::SetUpdateNotificationInterval(std::chrono::nanoseconds interval) {
  Write([&](LXConfigData& d) { d.UpdateNotificationInterval = interval; });
}
void ReadWriter::SetCLIInfoEndpoint(const std::string& endpoint) {
  Write([&](LXConfigData& d) { d.CLIInfoEndpoint = endpoint; });
}
void ReadWriter::SetUsageStatsDisabled(bool disabled) {
  Write([&](LXConfigData& d) { d.UsageStatsDisabled = disabled; });
}
// Stamps the time when switching off as well as on, so the date records the latest choice.
// UsageStatsEnabled() depends on it, as it ignores a flag without a date.
void ReadWriter::SetUsageStatsEnabled(bool enabled) {
  Write([&](LXConfigData& d) {
    d.UsageStatsEnabled = enabled;
    d.UsageStatsEnabledLastUpdate = util::DateTime::Now();
  });
}
void ReadWriter::SetCFDETargeted(bool targeted) {
  Write([&](LXConfigData& d) { d.CFDETargeted = targeted; });
}
void ReadWriter::SetCFDEEnvID(const std::string& id) {
  Write([&](LXConfigData& d) { d.CFDEEnvID = id; });
}
void ReadWriter::SetCloudType(const std::string& type) {
  Write([&](LXConfigData& d) { d.CloudType = type; });
}
void ReadWriter::SetCloudName(const std::string& name) {
  Write([&](LXConfigData& d) { d.CloudName = name; });
}

// SSL, colour, locale and trace settings belong to both stores, so these four setters write the
// main record and then pass the same value to the Cloud Foundry side.
void ReadWriter::SetSSLDisabled(bool disabled) {
  Write([&](LXConfigData& d) { d.SSLDisabled = disabled; });
  cf_.SetSSLDisabled(disabled);
}
void ReadWriter::SetColorEnabled(const std::string& enabled) {
  Write([&](LXConfigData& d) { d.ColorEnabled = enabled; });
  cf_.SetColorEnabled(enabled);
}
void ReadWriter::SetLocale(const std::string& locale) {
  Write([&](LXConfigData& d) { d.Locale = locale; });
  cf_.SetLocale(locale);
}
void ReadWriter::SetTrace(const std::string& trace) {
  Write([&](LXConfigData& d) { d.Trace = trace; });
  cf_.SetTrace(trace);
}

// Drops the tokens and what was chosen with them, the account, resource group and login time, on
// both sides. Endpoints, region and preferences stay, so the user can log in again to the same
// place.
void ReadWriter::ClearSession() {
  Write([](LXConfigData& d) {
    d.IAMToken.clear();
    d.IAMRefreshToken.clear();
    d.Account = {};
    d.ResourceGroup = {};
    d.LoginAt = {};
  });
  cf_.ClearSession();
}

// The counterpart of ClearSession: forgets the endpoint and what describes it, down to the region
// and cloud names, but leaves the tokens, account and resource group in the main record. SSL
// checking goes back to its default of enabled.
void ReadWriter::UnsetAPI() {
  Write([](LXConfigData& d) {
    d.APIEndpoint.clear();
    d.SSLDisabled = false;
    d.IsPrivate = false;
    d.Region.clear();
    d.RegionID.clear();
    d.ConsoleEndpoint.clear();
    d.ConsolePrivateEndpoint.clear();
    d.IAMEndpoint.clear();
    d.IAMPrivateEndpoint.clear();
    d.CloudName.clear();
    d.CloudType.clear();
  });
  const auto clear_cfde = [](LXConfigData& d) {
    d.CFDETargeted = false;
    d.CFDEEnvID.clear();
  };
  Write(clear_cfde);
  cf_.UnsetAPI();
  Write(clear_cfde);
}

// Both paths are worked out here and kept by the persistors, so a later change of the environment
// does not move an existing ReadWriter. With no known location the paths are empty, and loading or
// saving reports that.
std::unique_ptr<ReadWriter> NewCoreConfig(ErrorHandler on_error) {
  return NewCoreConfigFromPersistor(std::make_unique<DiskPersistor>(CFConfigFilePath()),
                                    std::make_unique<DiskPersistor>(ConfigFilePath()), std::move(on_error));
}

// Reads the bytes directly and takes the locale from them where it can, which avoids building a
// ReadWriter and decoding the whole record. An unknown path, a failed read or a file outside the
// quick shape goes on to the full reader.
std::string StoredLocale() {
  const std::string path = ConfigFilePath();
  std::string bytes;
  if (!path.empty() && os::ReadFileBytes(path, bytes) == 0) {
    // Tests whether there is an answer, not whether it has text: a plain file without a locale
    // returns an empty string here and does not cause a full read.
    if (auto quick = QuickLocale(bytes)) return *std::move(quick);
  }
  // An unreadable host file only means no stored locale.
  return NewCoreConfig([](const util::Error&) {})->Locale();
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cf_persistor,
                                                       std::unique_ptr<Persistor> persistor, ErrorHandler on_error) {
  return std::make_unique<ReadWriter>(std::move(cf_persistor), std::move(persistor), std::move(on_error));
}

}  // namespace vg::kit::configuration
