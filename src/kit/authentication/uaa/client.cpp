/*
 * Trades grants for tokens at a UAA server and ends a session there. GetToken turns a TokenRequest
 * into a form, posts it and decodes the answer through kTokenFields; ConnectToIAM is the same path
 * with a ready-made request. Both it and DisconnectIAM send through doRequest, where Classify
 * turns a failed call into a more specific error if the body allows it.
 */
#include "kit/authentication/uaa/client.hpp"

#include <array>
#include <functional>
#include <map>

#include "kit/authentication/errors.hpp"
#include "kit/authentication/token_exchange.hpp"
#include "kit/configuration/cf_config_data.hpp"

namespace vg::kit::authentication::uaa {
namespace {

constexpr std::array<FieldSpec<Token>, 5> kTokenFields = {
    Field<&Token::AccessToken>("access_token"),
    Field<&Token::RefreshToken>("refresh_token"),
    Field<&Token::TokenType>("token_type"),
    Field<&Token::Scope>("scope"),
    FieldWith<&Token::Expiry, DecodeUnixTime, EncodeUnixTime>("expires_in"),
};

struct APIError {
  std::string Code;
  std::string Description;
};
constexpr std::array<FieldSpec<APIError>, 2> kAPIErrorFields = {
    Field<&APIError::Code>("error"),
    Field<&APIError::Description>("error_description"),
};

using Classification = std::function<util::Error(const APIError&)>;
const std::map<std::string, Classification, std::less<>>& KnownRefusals() {
  static const std::map<std::string, Classification, std::less<>> table = {
      {"invalid-token", [](const APIError& e) { return util::Error::Make<InvalidTokenError>(e.Description); }},
      {"invalid_grant", [](const APIError& e) { return util::Error::Make<InvalidGrantTypeError>(e.Description); }},
  };
  return table;
}

util::Error Classify(const util::Error& err) {
  const auto refusal = DecodeRefusal<APIError>(err, kAPIErrorFields);
  // Transport errors, bodies that do not decode and bodies without an "error" code keep the
  // original error, so its details still reach the caller.
  if (!refusal || refusal->Body.Code.empty()) return err;
  const APIError& body = refusal->Body;
  const auto& known = KnownRefusals();
  if (const auto found = known.find(body.Code); found != known.end()) return found->second(body);
  // A code missing from the table still keeps its status, code and description.
  return util::Error::Make<ServerError>(refusal->StatusCode, body.Code, body.Description);
}

}  // namespace

Config DefaultConfig() { return Config{"", std::string(configuration::kCFOAuthClient), ""}; }

TokenRequest ConnectToIAMRequest(std::string iamToken) {
  TokenRequest request("iam_token");
  request.SetTokenParam("iam_token", std::move(iamToken));
  return request;
}

util::Error Client::doRequest(rest::Request& request, const rest::ResponseValue& respV) const {
  const auto result = client_.DoWithContext(rest::Context::Background(), request, respV, nullptr);
  return result.Err ? Classify(result.Err) : util::Error();
}

util::Result<Token> Client::GetToken(const TokenRequest& request) const {
  Values form;
  request.SetValue(form);
  // Written after SetValue so that it replaces a "scope" that an option may have set.
  form["scope"] = {""};
  // With no response types SetValue has joined nothing, so "uaa" takes the place of that value,
  // and of a "response_type" set as a parameter.
  if (request.ResponseTypes().empty()) form["response_type"] = {"uaa"};
  rest::Request post =
      TokenFormRequest(config_.UAAEndpoint + "/oauth/token", form, config_.ClientID, config_.ClientSecret);
  Token token;
  // The decoder holds a reference to `token`, which must therefore outlive the call. With kError a
  // body of JSON null fails here.
  if (auto err = doRequest(post, DecodeInto<Token>(token, kTokenFields, NullAnswer::kError))) return err;
  // An answer of {} decodes without error and leaves AccessToken empty, so it is caught only here.
  if (auto err = RequireAccessToken(token.AccessToken)) return err;
  return token;
}

util::Result<Token> Client::ConnectToIAM(const std::string& iamToken) const {
  return GetToken(ConnectToIAMRequest(iamToken));
}

util::Error Client::DisconnectIAM(const std::string& uaaToken) const {
  rest::Request post = rest::PostRequest(config_.UAAEndpoint + "/oauth/token/disconnect");
  // The token is sent exactly as given, so it must already carry its scheme word, as StoredToken
  // builds it.
  post.Set("Authorization", uaaToken);
  return doRequest(post, nullptr);
}

}  // namespace vg::kit::authentication::uaa
