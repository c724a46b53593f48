/*
 * Answers a plug-in's questions about the host session from one configuration store, letting
 * environment variables and the private-network switch change some answers. Service endpoint
 * lookups build on the session's cloud, region and network, and fail or come back empty before an
 * address is formed if the session does not fit. The token refresh exchanges the stored refresh
 * token and writes the new pair back to the same store. Tokens are registered with the trace
 * module as they are read or received.
 */
#include "kit/plugin/plugin_context.hpp"

#include <cstdlib>
#include <iostream>

#include "kit/authentication/iam/client.hpp"
#include "kit/authentication/token_exchange.hpp"
#include "kit/configuration/paths.hpp"
#include "kit/plugin/compare_version.hpp"
#include "kit/plugin/endpoints.hpp"
#include "kit/trace/secrets.hpp"

namespace vg::kit::plugin {
namespace {

// The first kit version that kept the API endpoint in the host's own file.
constexpr std::string_view kAPIEndpointMovedIn = "0.1.1";

// An empty variable counts as unset, so the environment can replace a stored setting but cannot
// blank it.
std::string Overridden(const configuration::Env& env, std::string stored) {
  std::string value = env.Get();
  return value.empty() ? stored : value;
}

[[noreturn]] void Stop(const std::string& message) {
  std::cerr << message << std::endl;
  std::exit(1);
}

}  // namespace

void StopOnConfigurationError(const util::Error& err) { Stop("configuration error: " + err.text()); }

void StopOnPluginConfigError(const util::Error& err) { Stop(err.text()); }

// Member order matters: cfConfig_ is built from store_, and pluginPath_ is declared last so that
// the settings path is composed from pluginPath before the string is moved away.
pluginContext::pluginContext(std::unique_ptr<configuration::ReadWriter> store, std::string pluginPath,
                             StopHandler on_plugin_config_error)
    : store_(std::move(store)),
      cfConfig_(store_->CFConfig()),
      pluginConfig_(pluginPath + "/config.json", std::move(on_plugin_config_error)),
      pluginPath_(std::move(pluginPath)) {}

std::string pluginContext::APIEndpoint() {
  // Version 0.1.1 itself already reads the host's own file. HasAPIEndpoint and GetEndpoint go
  // through this method and so follow the same choice.
  if (compareVersion(store_->SDKVersion(), kAPIEndpointMovedIn) >= 0) return store_->APIEndpoint();
  return store_->CFConfig().APIEndpoint();
}

std::string pluginContext::ConsoleEndpoint() {
  const auto endpoints = store_->ConsoleEndpoints();
  return IsPrivateEndpointEnabled() ? endpoints.PrivateEndpoint : endpoints.PublicEndpoint;
}

std::string pluginContext::IAMEndpoint() {
  const auto endpoints = store_->IAMEndpoints();
  return IsPrivateEndpointEnabled() ? endpoints.PrivateEndpoint : endpoints.PublicEndpoint;
}

std::string pluginContext::Trace() { return Overridden(configuration::EnvTrace, store_->Trace()); }

std::string pluginContext::ColorEnabled() { return Overridden(configuration::EnvColor, store_->ColorEnabled()); }

util::Result<std::string> pluginContext::GetEndpoint(std::string_view service) {
  if (CloudType() != "public") return util::Error::Text("only public cloud is supported");
  // A session without an API endpoint is not an error: the result succeeds with an empty string,
  // which callers must tell apart from a usable address.
  if (APIEndpoint().empty()) return std::string();
  auto domain = CloudDomain(CloudName());
  if (!domain) return domain.error();
  return ServiceEndpoint(service, *domain, CurrentRegion().Name, IsPrivateEndpointEnabled());
}

// The tokens are known as secrets from the moment they are read, before any peer can echo them.
std::string pluginContext::IAMToken() {
  std::string token = store_->IAMToken();
  trace::AddToken(token);
  return token;
}

std::string pluginContext::IAMRefreshToken() {
  std::string token = store_->IAMRefreshToken();
  trace::AddToken(token);
  return token;
}

util::Result<std::string> pluginContext::RefreshIAMToken(const rest::Context& ctx) {
  std::string endpoint = Overridden(EnvIAMEndpoint, IAMEndpoint());
  // "https://host/" names the same service as "https://host"; the path goes after it.
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  // An endpoint made only of slashes has been stripped to nothing and ends here too.
  if (endpoint.empty()) return util::Error::Text("IAM endpoint is not set");

  auto settings = authentication::iam::DefaultConfig();
  settings.IAMEndpoint = endpoint;
  settings.TokenEndpoint = endpoint + "/identity/token";
  // The default HTTP client on purpose: the refresh is not traced and always checks certificates.
  const authentication::iam::Client client(std::move(settings), rest::NewClient(), ctx);
  auto token = client.GetToken(authentication::RefreshTokenRequest(IAMRefreshToken()));
  // A failed exchange returns before SetIAMTokens, so the stored pair is not replaced.
  if (!token) return token.error();

  std::string bearer = authentication::StoredToken(token->TokenType, token->AccessToken);
  // An identity service that does not rotate the refresh token sends none; the stored one
  // still serves.
  const std::string refresh = token->RefreshToken.empty() ? IAMRefreshToken() : token->RefreshToken;
  trace::AddToken(bearer);
  trace::AddToken(refresh);
  store_->SetIAMTokens(bearer, refresh);
  return bearer;
}

std::unique_ptr<PluginContext> InitPluginContext(std::string_view pluginName, StopHandler on_configuration_error) {
  // The given handler goes to the host's store only; the plug-in settings file keeps the default
  // StopOnPluginConfigError, since no third argument is passed on below.
  auto store = configuration::NewCoreConfig(std::move(on_configuration_error));
  return createPluginContext(std::move(store), configuration::PluginDir(pluginName));
}

std::unique_ptr<PluginContext> createPluginContext(std::unique_ptr<configuration::ReadWriter> store,
                                                   std::string pluginPath, StopHandler on_plugin_config_error) {
  return std::make_unique<pluginContext>(std::move(store), std::move(pluginPath), std::move(on_plugin_config_error));
}

}  // namespace vg::kit::plugin
