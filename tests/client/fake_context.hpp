// A session for the client's tests: a settable token, a refresh that runs a callback and
// counts its calls, and the few settings the client reads. The identity service and the host
// file belong to the end-to-end tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "kit/plugin/plugin_context.hpp"
#include "support/http_server.hpp"

namespace vg::client::testing {

class FakeContext : public kit::plugin::PluginContext {
 public:
  std::string Token = "Bearer old-token";
  std::string Name = "kavexcloud";
  std::string LocaleName = "en_US";
  bool SSLDisabled = false;
  std::int64_t Timeout = 0;
  // Null: the refresh fails as if the identity service were unreachable.
  std::function<util::Result<std::string>()> Refresh;
  int Refreshes = 0;
  bool Private = false;
  // The deadline the last refresh was given.
  std::optional<kit::rest::Context::Clock::time_point> RefreshDeadline;

  // What the service client reads.
  std::string IAMToken() override { return Token; }
  using kit::plugin::PluginContext::RefreshIAMToken;
  util::Result<std::string> RefreshIAMToken(const kit::rest::Context& ctx) override {
    ++Refreshes;
    RefreshDeadline = ctx.Deadline();
    if (!Refresh) return util::Error::Text("no identity service in this test");
    auto token = Refresh();
    if (token) Token = *token;
    return token;
  }
  std::string CLIName() override { return Name; }
  bool IsSSLDisabled() override { return SSLDisabled; }
  std::int64_t HTTPTimeout() override { return Timeout; }
  std::string Locale() override { return LocaleName; }

  // The rest of the session, empty.
  std::string APIEndpoint() override { return ""; }
  bool HasAPIEndpoint() override { return false; }
  bool IsPrivateEndpointEnabled() override { return Private; }
  std::string ConsoleEndpoint() override { return ""; }
  kit::configuration::Endpoints ConsoleEndpoints() override { return {}; }
  std::string IAMEndpoint() override { return ""; }
  kit::configuration::Endpoints IAMEndpoints() override { return {}; }
  util::Result<std::string> GetEndpoint(std::string_view) override { return std::string(); }
  std::string CloudName() override { return ""; }
  std::string CloudType() override { return "public"; }
  kit::configuration::Region CurrentRegion() override { return {}; }
  bool HasTargetedRegion() override { return false; }
  bool IsLoggedIn() override { return !Token.empty(); }
  bool IsLoggedInWithServiceID() override { return false; }
  std::string IAMRefreshToken() override { return ""; }
  std::string UserEmail() override { return ""; }
  std::string IMSAccountID() override { return ""; }
  kit::configuration::Account CurrentAccount() override { return {}; }
  bool HasTargetedAccount() override { return false; }
  kit::configuration::ResourceGroup CurrentResourceGroup() override { return {}; }
  bool HasTargetedResourceGroup() override { return false; }
  std::string Trace() override { return ""; }
  std::string ColorEnabled() override { return ""; }
  bool VersionCheckEnabled() override { return false; }
  std::string CFDEEnvID() override { return ""; }
  bool HasTargetedCF() override { return false; }
  bool HasTargetedCFDE() override { return false; }
  bool HasTargetedPublicCF() override { return false; }
  std::string CommandNamespace() override { return ""; }
  std::string PluginDirectory() override { return ""; }
  // The client never asks for these.
  kit::plugin::PluginConfig& PluginConfig() override { std::abort(); }
  kit::plugin::CFContext& CF() override { std::abort(); }
};

// No proxy, trust store or time-out setting of the machine gets in the way of the loopback
// servers.
inline const std::map<std::string, std::optional<std::string>> kCleanEnv = {
    {"HTTP_PROXY", std::nullopt},
    {"http_proxy", std::nullopt},
    {"HTTPS_PROXY", std::nullopt},
    {"https_proxy", std::nullopt},
    {"NO_PROXY", std::nullopt},
    {"no_proxy", std::nullopt},
    {"SSL_CERT_FILE", std::nullopt},
    {"SSL_CERT_DIR", std::nullopt},
    {"KAVEXCLOUD_HTTP_TIMEOUT", std::nullopt},
    {"LUMORA_HTTP_TIMEOUT", std::nullopt},
    // Retries as a user gets them, with every wait between them a thousandth as long.
    {"KAVEXCLOUD_HTTP_RETRIES", std::nullopt},
    {"VG_TEST_RETRY_WAIT_SCALE", "0.001"},
};

}  // namespace vg::client::testing
