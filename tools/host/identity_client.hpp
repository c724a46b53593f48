// The host's login: one password grant against the identity service's token operation.
#pragma once

#include <string>

#include "util/result.hpp"

namespace vg::tools::host {

struct LoginRequest {
  std::string iam_endpoint;  // base URL; the operation is its "/identity/token"
  std::string username;
  std::string password;  // sent only when not empty
  std::string client;    // "ID:SECRET" of the host's registration at the identity service
  bool verify_tls = true;
};

struct LoginTokens {
  std::string token_type;
  std::string access_token;
  std::string refresh_token;
};

util::Result<LoginTokens> RequestPasswordGrant(const LoginRequest& request);

}  // namespace vg::tools::host
