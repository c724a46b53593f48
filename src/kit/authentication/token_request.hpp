// What an OAuth-style grant sends to an identity service besides the client's credentials.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "util/url.hpp"

namespace vg::kit::authentication {

using GrantType = std::string;
using ResponseType = std::string;
using util::Values;

class TokenRequest;
using TokenOption = std::function<void(TokenRequest&)>;

class TokenRequest {
 public:
  explicit TokenRequest(authentication::GrantType grantType) : grantType_(std::move(grantType)) {}

  const authentication::GrantType& GrantType() const { return grantType_; }
  const std::vector<ResponseType>& ResponseTypes() const { return responseTypes_; }
  const Values& Params() const { return params_; }

  // Replaces the requested token kinds.
  TokenRequest& SetResponseType(std::vector<ResponseType> types);
  // Sets the parameter to this single value.
  TokenRequest& SetTokenParam(const std::string& key, std::string value);
  TokenRequest& WithOption(const TokenOption& option);

  // Fills `values` with the grant type, the response types joined by "," and every parameter;
  // each key replaces what `values` held, and of a parameter's several values the last stays.
  void SetValue(Values& values) const;

 private:
  authentication::GrantType grantType_;
  Values params_;
  std::vector<ResponseType> responseTypes_;
};

// A refresh-token grant for `refreshToken` (sent as given, even when empty), then each option in order.
TokenRequest RefreshTokenRequest(std::string refreshToken, const std::vector<TokenOption>& options = {});

}  // namespace vg::kit::authentication
