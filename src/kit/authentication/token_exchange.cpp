#include "kit/authentication/token_exchange.hpp"

#include "util/base64.hpp"

namespace vg::kit::authentication {

std::string BasicAuthorization(std::string_view clientID, std::string_view clientSecret) {
  std::string credentials(clientID);
  credentials += ':';
  credentials += clientSecret;
  return "Basic " + util::Base64Encode(credentials, util::kBase64Std);
}

rest::Request TokenFormRequest(const std::string& url, const Values& form, std::string_view clientID,
                               std::string_view clientSecret) {
  rest::Request request = rest::PostRequest(url);
  request.Set("Authorization", BasicAuthorization(clientID, clientSecret));
  request.FormParams() = form;
  // A 307 or 308 elsewhere would re-post the grant (a refresh token, say) with the client's
  // credentials.
  request.Redirects(rest::RedirectScope::kSameOrigin);
  return request;
}

util::Error RequireAccessToken(const std::string& accessToken) {
  if (!accessToken.empty()) return {};
  return util::Error::Text("the answer holds no access token");
}

std::optional<Json> JsonRefusalBody(const util::Error& err) {
  const auto* response = err.as<rest::ErrorResponse>();
  if (response == nullptr) return std::nullopt;
  auto doc = ParseJson(response->Message);
  if (!doc) return std::nullopt;
  return std::move(doc).value();
}

}  // namespace vg::kit::authentication
