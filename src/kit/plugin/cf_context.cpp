/*
 * Trades the stored refresh token for a new token pair at the configured authorization endpoint
 * and writes both tokens back to the configuration.
 */
#include "kit/plugin/cf_context.hpp"

#include "kit/authentication/token_exchange.hpp"
#include "kit/authentication/uaa/client.hpp"

namespace vg::kit::plugin {

util::Result<std::string> cfConfigWrapper::RefreshUAAToken() {
  if (!config_.HasAPIEndpoint()) return util::Error::Text("CloudFoundry API endpoint is not set");

  auto settings = authentication::uaa::DefaultConfig();
  settings.UAAEndpoint = config_.AuthorizationEndpoint();
  const authentication::uaa::Client client(std::move(settings), rest::NewClient());
  auto token = client.GetToken(authentication::RefreshTokenRequest(config_.RefreshToken()));
  if (!token) return token.error();

  std::string access = authentication::StoredToken(token->TokenType, token->AccessToken);
  // Both tokens are stored only after the request has succeeded, so an error leaves the old pair
  // in place.
  config_.SetAccessToken(access);
  config_.SetRefreshToken(token->RefreshToken);
  return access;
}

}  // namespace vg::kit::plugin
