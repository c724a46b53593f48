// The host configuration store: the host's main file and, behind it, the Cloud Foundry file.
// Nothing is read until the first operation; from then on every answer comes from memory. Load
// and save errors never reach the caller: they go to the error handler.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/configuration/cf_config.hpp"
#include "kit/configuration/lx_config_data.hpp"
#include "kit/configuration/store.hpp"
#include "kit/configuration/version.hpp"
#include "util/rfc3339.hpp"

namespace vg::kit::configuration {

class ReadWriter {
 public:
  ReadWriter(std::unique_ptr<Persistor> cf_persistor, std::unique_ptr<Persistor> persistor, ErrorHandler on_error);

  // Replaces the handler of both files. Not synchronised with the operations.
  void SetErrorHandler(const ErrorHandler& on_error);

  // Reading operations.
  std::string APIEndpoint();
  bool HasAPIEndpoint();
  bool IsPrivateEndpointEnabled();
  bool IsSSLDisabled();
  Endpoints ConsoleEndpoints();
  Endpoints IAMEndpoints();
  configuration::Region CurrentRegion();
  bool HasTargetedRegion();
  std::string CloudName();
  std::string CloudType();
  util::DateTime LoginAt();
  std::string IAMToken();  // scheme word included
  std::string IAMRefreshToken();
  // A bearer token is stored; without one, the Cloud Foundry file (then loaded) has a token.
  bool IsLoggedIn();
  bool IsLoggedInWithServiceID();
  // The token's "email" claim; without one, the Cloud Foundry token's.
  std::string UserEmail();
  // The token's "email" claim, else its "sub" claim.
  std::string UserDisplayText();
  std::string IAMID();
  std::string IMSAccountID();
  configuration::Account CurrentAccount();  // the file's Account, not the token's
  bool HasTargetedAccount();
  configuration::ResourceGroup CurrentResourceGroup();
  bool HasTargetedResourceGroup();  // GUID and Name both set
  std::vector<configuration::PluginRepo> PluginRepos();
  // The first repository whose name matches under case folding; false when none does.
  std::pair<configuration::PluginRepo, bool> PluginRepo(const std::string& name);
  std::string Locale();
  std::string Trace();
  std::string ColorEnabled();
  std::string CLIInfoEndpoint();
  std::string SDKVersion();
  std::string CFDEEnvID();
  std::int64_t HTTPTimeout();  // seconds
  bool CheckCLIVersionDisabled();
  bool UsageStatsDisabled();
  // Only true once the setting has actually been made (its time is set).
  bool UsageStatsEnabled();
  util::DateTime UsageStatsEnabledLastUpdate();
  std::chrono::nanoseconds UpdateCheckInterval();
  std::chrono::nanoseconds UpdateRetryCheckInterval();
  std::chrono::nanoseconds UpdateNotificationInterval();
  bool HasTargetedCF();
  bool HasTargetedCFDE();
  bool HasTargetedPublicCF();
  configuration::CFConfig& CFConfig() { return cf_; }

  // Token writes: every key of the file survives and SDKVersion stays as it was, but for the
  // members whose key differs from the written one in letter case only: the load would match
  // them too, so they go.
  void SetIAMToken(const std::string& token);
  void SetIAMRefreshToken(const std::string& token);
  // Both tokens of a refresh in one save, so the file never holds the new access token beside
  // the old refresh token.
  void SetIAMTokens(const std::string& token, const std::string& refreshToken);

  // Whole-record writes: stamp SDKVersion and write the known keys only.
  void SetAPIEndpoint(const std::string& endpoint);
  void SetPrivateEndpointEnabled(bool enabled);
  void SetConsoleEndpoints(const Endpoints& endpoints);
  void SetIAMEndpoints(const Endpoints& endpoints);
  void SetRegion(const configuration::Region& region);
  void SetAccount(const configuration::Account& account);
  void SetResourceGroup(const configuration::ResourceGroup& group);
  void SetLoginAt(const util::DateTime& time);
  void SetPluginRepo(const configuration::PluginRepo& repo);  // appended, duplicates allowed
  void UnsetPluginRepo(const std::string& name);              // written even when none matched
  void SetHTTPTimeout(std::int64_t seconds);
  void SetCheckCLIVersionDisabled(bool disabled);
  void SetUpdateCheckInterval(std::chrono::nanoseconds interval);
  void SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval);
  void SetUpdateNotificationInterval(std::chrono::nanoseconds interval);
  void SetCLIInfoEndpoint(const std::string& endpoint);
  void SetUsageStatsDisabled(bool disabled);
  void SetUsageStatsEnabled(bool enabled);  // also stamps the time of the change
  void SetCFDETargeted(bool targeted);
  void SetCFDEEnvID(const std::string& id);
  void SetCloudType(const std::string& type);
  void SetCloudName(const std::string& name);
  // These four write the main file, then the Cloud Foundry file.
  void SetSSLDisabled(bool disabled);
  void SetColorEnabled(const std::string& enabled);
  void SetLocale(const std::string& locale);
  void SetTrace(const std::string& trace);
  void ClearSession();
  void UnsetAPI();

 private:
  template <class F>
  auto Read(F&& f) {
    return lx_.Read(std::forward<F>(f));
  }
  // Whole-record write of the main file.
  template <class F>
  void Write(F&& change) {
    lx_.WriteRecord([&](LXConfigData& d) {
      change(d);
      d.SDKVersion = Version.String();
    });
  }

  Store<LXConfigData> lx_;
  configuration::CFConfig cf_;
};

// The same operations under the name the locale chooser uses.
using Repository = ReadWriter;

// The store over the host's files, at the paths the environment selects now.
std::unique_ptr<ReadWriter> NewCoreConfig(ErrorHandler on_error);
// The locale stored in the main file at the path the environment selects now, as a store reads
// it; empty when there is none or the file cannot be loaded. Every start needs it before anything
// else, so a file in the plain shape has that one member read (QuickLocale) and the store's full
// load is left to the commands that use the session; any other file, a missing one included
// (which the store then makes), is read by a store whose load errors are ignored.
std::string StoredLocale();
// The store over two given persistors: the Cloud Foundry file's first, the main file's second.
std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cf_persistor,
                                                       std::unique_ptr<Persistor> persistor, ErrorHandler on_error);

}  // namespace vg::kit::configuration
