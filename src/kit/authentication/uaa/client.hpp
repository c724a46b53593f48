// The client of a Cloud Foundry authorization server (UAA): token grants and the exchange of
// an identity-service token for a Cloud Foundry one.
#pragma once

#include <string>

#include "kit/authentication/token_request.hpp"
#include "kit/rest/client.hpp"
#include "util/result.hpp"
#include "util/rfc3339.hpp"

namespace vg::kit::authentication::uaa {

struct Config {
  std::string UAAEndpoint;
  std::string ClientID;
  std::string ClientSecret;
};

// The Cloud Foundry command line's public client, with its empty secret.
Config DefaultConfig();

struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string TokenType;
  std::string Scope;
  util::DateTime Expiry;  // "expires_in", read as seconds since the Unix epoch
};

// A grant of an identity-service token for a Cloud Foundry one.
TokenRequest ConnectToIAMRequest(std::string iamToken);

class Client {
 public:
  Client(Config config, rest::Client client) : config_(std::move(config)), client_(std::move(client)) {}

  util::Result<Token> GetToken(const TokenRequest& request) const;
  util::Result<Token> ConnectToIAM(const std::string& iamToken) const;
  util::Error DisconnectIAM(const std::string& uaaToken) const;

 private:
  util::Error doRequest(rest::Request& request, const rest::ResponseValue& respV) const;

  Config config_;
  rest::Client client_;
};

}  // namespace vg::kit::authentication::uaa
