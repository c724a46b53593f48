/*
 * Builds the parts that token grants have in common: the form POST with its client credentials,
 * the stored form of a token, and two checks on what comes back. A client passes the filled form
 * to TokenFormRequest before sending, and RequireAccessToken looks at the decoded answer
 * afterwards.
 */
#include "kit/authentication/token_exchange.hpp"

#include "kit/trace/secrets.hpp"
#include "util/base64.hpp"

namespace vg::kit::authentication {

std::string BasicAuthorization(std::string_view client_id, std::string_view client_secret) {
  std::string credentials(client_id);
  credentials += ':';
  credentials += client_secret;
  // Client "cf" with an empty secret encodes "cf:" and gives "Basic Y2Y6"; the colon stays because
  // the receiver splits at the first one.
  return "Basic " + util::Base64Encode(credentials, util::kBase64Std);
}

std::string StoredToken(std::string_view token_type, std::string_view access_token) {
  std::string stored(token_type.empty() ? "Bearer" : token_type);
  stored += ' ';
  stored += access_token;
  return stored;
}

rest::Request TokenFormRequest(const std::string& url, const Values& form, std::string_view client_id,
                               std::string_view client_secret) {
  // An identity service's refusal may quote the credentials back.
  trace::AddClientCredentials(client_id, client_secret);
  rest::Request request = rest::PostRequest(url);
  request.Set("Authorization", BasicAuthorization(client_id, client_secret));
  request.FormParams() = form;
  // A 307 or 308 elsewhere would re-post the grant (a refresh token, say) with the client's
  // credentials.
  request.Redirects(rest::RedirectScope::kSameOrigin);
  return request;
}

util::Error RequireAccessToken(const std::string& access_token) {
  if (!access_token.empty()) return {};
  return util::Error::Text("the answer holds no access token");
}

std::optional<Json> JsonRefusalBody(const util::Error& err) {
  const auto* response = err.as<rest::ErrorResponse>();
  if (response == nullptr) return std::nullopt;
  // A plain-text body ends as nullopt, while a body of JSON null is returned as a null value,
  // which DecodeRefusal takes for an empty record.
  auto doc = ParseJson(response->Message);
  if (!doc) return std::nullopt;
  return std::move(doc).value();
}

}  // namespace vg::kit::authentication
