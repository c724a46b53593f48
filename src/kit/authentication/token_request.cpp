/*
 * Collects a grant's type, response types and parameters through chained setters, then writes them
 * into a form with SetValue.
 */
#include "kit/authentication/token_request.hpp"

namespace vg::kit::authentication {

TokenRequest& TokenRequest::SetResponseType(std::vector<ResponseType> types) {
  responseTypes_ = std::move(types);
  return *this;
}

TokenRequest& TokenRequest::SetTokenParam(const std::string& key, std::string value) {
  params_[key] = {std::move(value)};
  return *this;
}

TokenRequest& TokenRequest::WithOption(const TokenOption& option) {
  // Calling an empty std::function would throw, so an empty option is skipped.
  if (option) option(*this);
  return *this;
}

void TokenRequest::SetValue(Values& values) const {
  values["grant_type"] = {grantType_};
  std::string joined;
  for (std::size_t i = 0; i < responseTypes_.size(); ++i) {
    if (i > 0) joined += ',';
    joined += responseTypes_[i];
  }
  values["response_type"] = {std::move(joined)};
  // Parameters go last, so one named "grant_type" or "response_type" replaces the value written
  // above.
  for (const auto& [key, list] : params_) {
    if (!list.empty()) values[key] = {list.back()};
  }
}

TokenRequest RefreshTokenRequest(std::string refreshToken, const std::vector<TokenOption>& options) {
  TokenRequest request("refresh_token");
  request.SetTokenParam("refresh_token", std::move(refreshToken));
  // Options run after the token is set, so one of them can still replace "refresh_token".
  for (const auto& option : options) request.WithOption(option);
  return request;
}

}  // namespace vg::kit::authentication
