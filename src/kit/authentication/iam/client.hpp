// The client of the cloud's identity service (IAM): token grants, the service's own endpoint
// discovery, and the start of a phone second factor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/authentication/token_request.hpp"
#include "kit/configuration/env.hpp"
#include "kit/rest/client.hpp"
#include "util/result.hpp"
#include "util/rfc3339.hpp"

namespace vg::kit::authentication::iam {

// The credentials with which the host's command line is registered at the identity service.
// They are settings, not constants of the code: these variables replace the public defaults.
inline constexpr configuration::Env EnvIAMClientID{"KAVEXCLOUD_IAM_CLIENT_ID", ""};
inline constexpr configuration::Env EnvIAMClientSecret{"KAVEXCLOUD_IAM_CLIENT_SECRET", ""};
inline constexpr std::string_view kDefaultClientID = "kc";
inline constexpr std::string_view kDefaultClientSecret = "kc";

struct Config {
  std::string IAMEndpoint;
  // Empty: IAMEndpoint followed by "/identity/token".
  std::string TokenEndpoint;
  std::string ClientID;
  std::string ClientSecret;
  // Sent only when a "uaa" token is asked for as well.
  std::string UAAClientID;
  std::string UAAClientSecret;
};

// The production identity endpoint, the registered credentials (from their variables when set)
// and the Cloud Foundry command line's public client.
Config DefaultConfig();

// The identity service's token answer.
struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string TokenType;
  std::string Scope;
  util::DateTime Expiry;  // "expiration", seconds since the Unix epoch
  std::string UAAToken;
  std::string UAARefreshToken;
  std::int64_t IMSUserID = 0;
  std::string IMSToken;
};

// Where the identity service's own operations live.
struct Endpoint {
  std::string AuthorizationEndpoint;
  std::string TokenEndpoint;
  std::string PasscodeEndpoint;
};

// The identity service's refusal body.
struct Requirement {
  std::string Code;
  std::string Error;
};
struct APIError {
  std::string ErrorCode;
  std::string ErrorMessage;
  std::string ErrorDetails;
  iam::Requirement Requirements;

  // ErrorDetails, or ErrorMessage when that is empty.
  std::string Description() const;
};

class Client {
 public:
  // `ctx` bounds every exchange of the client (a caller's overall time limit).
  Client(Config config, rest::Client client, rest::Context ctx = rest::Context::Background())
      : config_(std::move(config)), client_(std::move(client)), ctx_(std::move(ctx)) {}

  // A grant; refusals come back as the typed errors of kit/authentication where the service
  // names a known code.
  util::Result<Token> GetToken(const TokenRequest& request) const;
  util::Result<Endpoint> GetEndpoint() const;
  // Starts a phone second factor and gives its authentication token.
  util::Result<std::string> InitiateIMSPhoneFactor(const TokenRequest& request) const;

 private:
  util::Error doRequest(rest::Request& request, const rest::ResponseValue& respV) const;

  Config config_;
  rest::Client client_;
  rest::Context ctx_;
};

}  // namespace vg::kit::authentication::iam
