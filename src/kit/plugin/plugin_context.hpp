// The plug-in's only window on the host session: the host configuration store with the
// answers that depend on the environment and the private-network switch, the token refresh,
// the plug-in's own settings and the Cloud Foundry view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/configuration/env.hpp"
#include "kit/configuration/repository.hpp"
#include "kit/plugin/cf_context.hpp"
#include "kit/plugin/plugin_config.hpp"
#include "kit/rest/context.hpp"
#include "util/result.hpp"

namespace vg::kit::plugin {

// Overrides the identity endpoint of the session for the token refresh.
inline constexpr configuration::Env EnvIAMEndpoint{"IAM_ENDPOINT", ""};

class PluginContext {
 public:
  virtual ~PluginContext() = default;

  // The session's API endpoint; files last written by a kit older than 0.1.1 keep it on the
  // Cloud Foundry side.
  virtual std::string APIEndpoint() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool IsPrivateEndpointEnabled() = 0;
  virtual bool IsSSLDisabled() = 0;
  // The private endpoint when the session is private, else the public one (even when empty).
  virtual std::string ConsoleEndpoint() = 0;
  virtual configuration::Endpoints ConsoleEndpoints() = 0;
  virtual std::string IAMEndpoint() = 0;
  virtual configuration::Endpoints IAMEndpoints() = 0;
  // A platform service's endpoint for the session's cloud, region and network.
  virtual util::Result<std::string> GetEndpoint(std::string_view service) = 0;
  virtual std::string CloudName() = 0;
  virtual std::string CloudType() = 0;
  virtual configuration::Region CurrentRegion() = 0;
  virtual bool HasTargetedRegion() = 0;

  virtual bool IsLoggedIn() = 0;
  virtual bool IsLoggedInWithServiceID() = 0;
  // The stored bearer credential, scheme word included.
  virtual std::string IAMToken() = 0;
  virtual std::string IAMRefreshToken() = 0;
  // Fetches a new token pair from the identity service and stores it; gives the new
  // IAMToken value. The context bounds the exchange with the identity service.
  virtual util::Result<std::string> RefreshIAMToken(const rest::Context& ctx) = 0;
  util::Result<std::string> RefreshIAMToken() { return RefreshIAMToken(rest::Context::Background()); }
  virtual std::string UserEmail() = 0;
  virtual std::string IMSAccountID() = 0;
  virtual configuration::Account CurrentAccount() = 0;
  virtual bool HasTargetedAccount() = 0;
  virtual configuration::ResourceGroup CurrentResourceGroup() = 0;
  virtual bool HasTargetedResourceGroup() = 0;

  virtual std::string Locale() = 0;
  // KAVEXCLOUD_TRACE (or its older name) when set, else the stored setting.
  virtual std::string Trace() = 0;
  // KAVEXCLOUD_COLOR (or its older name) when set, else the stored setting.
  virtual std::string ColorEnabled() = 0;
  virtual std::int64_t HTTPTimeout() = 0;  // seconds
  virtual bool VersionCheckEnabled() = 0;
  virtual std::string CFDEEnvID() = 0;
  virtual bool HasTargetedCF() = 0;
  virtual bool HasTargetedCFDE() = 0;
  virtual bool HasTargetedPublicCF() = 0;

  // The host command's name and the namespace it started the plug-in under; empty when the
  // host did not say.
  virtual std::string CLIName() = 0;
  virtual std::string CommandNamespace() = 0;
  virtual std::string PluginDirectory() = 0;
  virtual plugin::PluginConfig& PluginConfig() = 0;
  virtual CFContext& CF() = 0;
};

// Called with the error that stops the plug-in.
using StopHandler = configuration::ErrorHandler;

// The process's stop for a host configuration that cannot be read or written: the line
// "configuration error: " and the error's text on standard error, then exit status 1.
void StopOnConfigurationError(const util::Error& err);
// The stop for a plug-in settings file that cannot be loaded: its text and exit status 1.
void StopOnPluginConfigError(const util::Error& err);

class pluginContext : public PluginContext {
 public:
  pluginContext(std::unique_ptr<configuration::ReadWriter> store, std::string pluginPath,
                StopHandler on_plugin_config_error);

  std::string APIEndpoint() override;
  bool HasAPIEndpoint() override { return !APIEndpoint().empty(); }
  bool IsPrivateEndpointEnabled() override { return store_->IsPrivateEndpointEnabled(); }
  bool IsSSLDisabled() override { return store_->IsSSLDisabled(); }
  std::string ConsoleEndpoint() override;
  configuration::Endpoints ConsoleEndpoints() override { return store_->ConsoleEndpoints(); }
  std::string IAMEndpoint() override;
  configuration::Endpoints IAMEndpoints() override { return store_->IAMEndpoints(); }
  util::Result<std::string> GetEndpoint(std::string_view service) override;
  std::string CloudName() override { return store_->CloudName(); }
  std::string CloudType() override { return store_->CloudType(); }
  configuration::Region CurrentRegion() override { return store_->CurrentRegion(); }
  bool HasTargetedRegion() override { return store_->HasTargetedRegion(); }

  bool IsLoggedIn() override { return store_->IsLoggedIn(); }
  bool IsLoggedInWithServiceID() override { return store_->IsLoggedInWithServiceID(); }
  std::string IAMToken() override;
  std::string IAMRefreshToken() override;
  using PluginContext::RefreshIAMToken;
  util::Result<std::string> RefreshIAMToken(const rest::Context& ctx) override;
  std::string UserEmail() override { return store_->UserEmail(); }
  std::string IMSAccountID() override { return store_->IMSAccountID(); }
  configuration::Account CurrentAccount() override { return store_->CurrentAccount(); }
  bool HasTargetedAccount() override { return store_->HasTargetedAccount(); }
  configuration::ResourceGroup CurrentResourceGroup() override { return store_->CurrentResourceGroup(); }
  bool HasTargetedResourceGroup() override { return store_->HasTargetedResourceGroup(); }

  std::string Locale() override { return store_->Locale(); }
  std::string Trace() override;
  std::string ColorEnabled() override;
  std::int64_t HTTPTimeout() override { return store_->HTTPTimeout(); }
  bool VersionCheckEnabled() override { return !store_->CheckCLIVersionDisabled(); }
  std::string CFDEEnvID() override { return store_->CFDEEnvID(); }
  bool HasTargetedCF() override { return store_->HasTargetedCF(); }
  bool HasTargetedCFDE() override { return store_->HasTargetedCFDE(); }
  bool HasTargetedPublicCF() override { return store_->HasTargetedPublicCF(); }

  std::string CLIName() override { return configuration::EnvCLIName.Get(); }
  std::string CommandNamespace() override { return configuration::EnvPluginNamespace.Get(); }
  std::string PluginDirectory() override { return pluginPath_; }
  plugin::PluginConfig& PluginConfig() override { return pluginConfig_; }
  CFContext& CF() override { return cfConfig_; }

 private:
  std::unique_ptr<configuration::ReadWriter> store_;
  cfConfigWrapper cfConfig_;
  plugin::PluginConfig pluginConfig_;
  std::string pluginPath_;
};

// The context over the host's configuration, for the plug-in `pluginName`. Nothing is read
// yet. `on_configuration_error` receives every load and save error of the host's files.
std::unique_ptr<PluginContext> InitPluginContext(std::string_view pluginName,
                                                 StopHandler on_configuration_error = StopOnConfigurationError);

// The context over a given store and plug-in directory.
std::unique_ptr<PluginContext> createPluginContext(std::unique_ptr<configuration::ReadWriter> store,
                                                   std::string pluginPath,
                                                   StopHandler on_plugin_config_error = StopOnPluginConfigError);

}  // namespace vg::kit::plugin
