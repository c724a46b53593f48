/*
 * Obtains tokens from the identity service and turns its JSON refusals into typed errors. Each
 * public operation of the client builds a request, pairs it with a field table that maps JSON
 * names to struct members, and gives both to doRequest. That sends under the client's context and
 * passes a failure through Classify, so the operations share one set of error types. The methods
 * leave the client's settings unchanged.
 */
#include "kit/authentication/iam/client.hpp"

#include <array>
#include <functional>
#include <map>

#include "kit/authentication/errors.hpp"
#include "kit/authentication/token_exchange.hpp"
#include "kit/configuration/cf_config_data.hpp"
#include "kit/plugin/endpoints.hpp"

namespace vg::kit::authentication::iam {
namespace {

constexpr std::array<FieldSpec<Token>, 9> kTokenFields = {
    Field<&Token::AccessToken>("access_token"),
    Field<&Token::RefreshToken>("refresh_token"),
    Field<&Token::TokenType>("token_type"),
    Field<&Token::Scope>("scope"),
    FieldWith<&Token::Expiry, DecodeUnixTime, EncodeUnixTime>("expiration"),
    Field<&Token::UAAToken>("uaa_token"),
    Field<&Token::UAARefreshToken>("uaa_refresh_token"),
    Field<&Token::IMSUserID>("ims_user_id"),
    Field<&Token::IMSToken>("ims_token"),
};

constexpr std::array<FieldSpec<Endpoint>, 3> kEndpointFields = {
    Field<&Endpoint::AuthorizationEndpoint>("authorization_endpoint"),
    Field<&Endpoint::TokenEndpoint>("token_endpoint"),
    Field<&Endpoint::PasscodeEndpoint>("passcode_endpoint"),
};

constexpr std::array<FieldSpec<Requirement>, 2> kRequirementFields = {
    Field<&Requirement::Code>("code"),
    Field<&Requirement::Error>("error"),
};

// The nested object has a table of its own, and FieldWith takes this decoder and the encoder below
// as template arguments, so both must be declared before kAPIErrorFields.
bool DecodeRequirement(const Json& value, Requirement& out) {
  return DecodeObject<Requirement>(value, out, kRequirementFields);
}
void EncodeRequirement(util::JsonWriter& out, const Requirement& value) {
  EncodeObject<Requirement>(out, value, kRequirementFields);
}

constexpr std::array<FieldSpec<APIError>, 4> kAPIErrorFields = {
    Field<&APIError::ErrorCode>("errorCode"),
    Field<&APIError::ErrorMessage>("errorMessage"),
    Field<&APIError::ErrorDetails>("errorDetails"),
    FieldWith<&APIError::Requirements, DecodeRequirement, EncodeRequirement>("requirements"),
};

struct AuthenticationToken {
  std::string Token;
};
constexpr std::array<FieldSpec<AuthenticationToken>, 1> kAuthenticationTokenFields = {
    Field<&AuthenticationToken::Token>("authenticationToken"),
};

// The identity service's error codes that have a type of their own.
using Classification = std::function<util::Error(const APIError&)>;
// The table is built on first use and then kept for the life of the process. The first code
// reports a failure at another party, so its error is made from the nested requirements; the other
// two use Description(). A further code with its own type needs only a row here.
const std::map<std::string, Classification, std::less<>>& KnownRefusals() {
  static const std::map<std::string, Classification, std::less<>> table = {
      {"LXNIM0400E",
       [](const APIError& e) {
         return util::Error::Make<ExternalAuthenticationError>(e.Requirements.Code, e.Requirements.Error);
       }},
      {"LXNIM0407E", [](const APIError& e) { return util::Error::Make<InvalidTokenError>(e.Description()); }},
      {"LXNIM0408E", [](const APIError& e) { return util::Error::Make<RefreshTokenExpiryError>(e.Description()); }},
  };
  return table;
}

// An error from which no refusal can be decoded, or whose refusal has no code, is returned
// unchanged, so a transport failure keeps its type and callers can still test for it. A known code
// gets its own type; any other code becomes a ServerError, which also keeps the HTTP status.
util::Error Classify(const util::Error& err) {
  const auto refusal = DecodeRefusal<APIError>(err, kAPIErrorFields);
  if (!refusal || refusal->Body.ErrorCode.empty()) return err;
  const APIError& body = refusal->Body;
  const auto& known = KnownRefusals();
  if (const auto found = known.find(body.ErrorCode); found != known.end()) return found->second(body);
  return util::Error::Make<ServerError>(refusal->StatusCode, body.ErrorCode, body.Description());
}

// A variable set to the empty string counts as unset, so it cannot be used to blank out a default.
std::string Setting(const configuration::Env& env, std::string_view fallback) {
  std::string value = env.Get();
  return value.empty() ? std::string(fallback) : value;
}

}  // namespace

std::string APIError::Description() const { return ErrorDetails.empty() ? ErrorMessage : ErrorDetails; }

// TokenEndpoint stays empty, so a caller who changes IAMEndpoint afterwards moves the token
// address along with it.
Config DefaultConfig() {
  Config config;
  config.IAMEndpoint = "https://iam." + std::string(plugin::kProductionCloudDomain);
  config.ClientID = Setting(EnvIAMClientID, kDefaultClientID);
  config.ClientSecret = Setting(EnvIAMClientSecret, kDefaultClientSecret);
  config.UAAClientID = std::string(configuration::kCFOAuthClient);
  return config;
}

util::Error Client::doRequest(rest::Request& request, const rest::ResponseValue& respV) const {
  const auto result = client_.DoWithContext(ctx_, request, respV, nullptr);
  return result.Err ? Classify(result.Err) : util::Error();
}

util::Result<Token> Client::GetToken(const TokenRequest& request) const {
  Values form;
  request.SetValue(form);
  for (const auto& type : request.ResponseTypes()) {
    if (type == "uaa") {
      form["uaa_client_id"] = {config_.UAAClientID};
      form["uaa_client_secret"] = {config_.UAAClientSecret};
      break;
    }
  }
  // This comes after SetValue, so with no response types asked for it replaces whatever
  // response_type the request may have written itself.
  if (request.ResponseTypes().empty()) form["response_type"] = {"cloud_iam"};

  const std::string url =
      config_.TokenEndpoint.empty() ? config_.IAMEndpoint + "/identity/token" : config_.TokenEndpoint;
  rest::Request post = TokenFormRequest(url, form, config_.ClientID, config_.ClientSecret);
  Token token;
  if (auto err = doRequest(post, DecodeInto<Token>(token, kTokenFields, NullAnswer::kError))) return err;
  // A success status alone does not prove that a grant was made, so the access token is checked
  // before the answer is passed on.
  if (auto err = RequireAccessToken(token.AccessToken)) return err;
  return token;
}

// The discovered addresses are only returned, not stored in config_. GetToken goes on using its
// configured address, so a caller who wants the discovered one has to construct a client with it
// as TokenEndpoint.
util::Result<Endpoint> Client::GetEndpoint() const {
  rest::Request get = rest::GetRequest(config_.IAMEndpoint + "/identity/.well-known/openid-configuration");
  Endpoint endpoint;
  if (auto err = doRequest(get, DecodeInto<Endpoint>(endpoint, kEndpointFields))) return err;
  return endpoint;
}

// The form goes out as SetValue filled it: unlike GetToken, this adds neither a default response
// type nor the UAA credentials. The client ID and secret are passed along in the same way.
util::Result<std::string> Client::InitiateIMSPhoneFactor(const TokenRequest& request) const {
  Values form;
  request.SetValue(form);
  rest::Request post = TokenFormRequest(config_.IAMEndpoint + "/identity/initiate_ims_2fa", form, config_.ClientID,
                                        config_.ClientSecret);
  AuthenticationToken answer;
  if (auto err = doRequest(post, DecodeInto<AuthenticationToken>(answer, kAuthenticationTokenFields))) return err;
  return answer.Token;
}

}  // namespace vg::kit::authentication::iam
