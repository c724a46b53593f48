// A session for the client's tests: a settable token, a refresh that runs a callback and
// counts its calls, and the few settings the client reads. The identity service and the host
// file belong to the end-to-end tests.
#pragma once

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
  int Timeout = 0;
  // Null: the refresh fails as if the identity service were unreachable.
  std::function<util::Result<std::string>()> Refresh;
  int Refreshes = 0;

  std::string IAMToken() override { return Token; }
  util::Result<std::string> RefreshIAMToken() override {
    ++Refreshes;
    if (!Refresh) return util::Error::Text("no identity service in this test");
    auto token = Refresh();
    if (token) Token = *token;
    return token;
  }
  std::string CLIName() override { return Name; }
  bool IsSSLDisabled() override { return SSLDisabled; }
  int HTTPTimeout() override { return Timeout; }
  std::string Locale() override { return LocaleName; }
};

// No proxy, trust store or time-out setting of the machine gets in the way of the loopback
// servers.
inline const std::map<std::string, std::optional<std::string>> kCleanEnv = {
    {"HTTP_PROXY", std::nullopt},    {"http_proxy", std::nullopt},   {"HTTPS_PROXY", std::nullopt},
    {"https_proxy", std::nullopt},   {"NO_PROXY", std::nullopt},     {"no_proxy", std::nullopt},
    {"SSL_CERT_FILE", std::nullopt}, {"SSL_CERT_DIR", std::nullopt}, {"KAVEXCLOUD_HTTP_TIMEOUT", std::nullopt},
    {"LUMORA_HTTP_TIMEOUT", std::nullopt},
};

}  // namespace vg::client::testing
