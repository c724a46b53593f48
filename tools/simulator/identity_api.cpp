/*
 * Serves the token operation and the discovery document over HTTP. A token request goes through
 * the client check, the content type check, form parsing and the choice of grant, in that order,
 * and the first failure ends it with an identity error body. The grants themselves run in the
 * simulator's Identity; the code here maps form fields to them and their outcome to JSON.
 */
#include "simulator/identity_api.hpp"

#include "simulator/crypto.hpp"
#include "simulator/http_util.hpp"
#include "simulator/wire.hpp"
#include "util/base64.hpp"
#include "util/url.hpp"

namespace vg::tools::simulator {
namespace {

constexpr const char* kBadClient = "LXNIM0101E";
constexpr const char* kBadGrant = "LXNIM0111E";
constexpr const char* kMissingParameter = "LXNIM0109E";

void SendIdentityError(httplib::Response& res, const util::Error& err) {
  const IdentityError* e = err.as<IdentityError>();
  // Stands in for an error of any other type, which is then answered as a 500 with its text in the
  // details. It is a local of the whole function because e may point to it until the end.
  const IdentityError internal(500, "LXNIM0500E", "Internal error", err.text());
  if (!e) e = &internal;
  Json body{{"errorCode", e->code}, {"errorMessage", e->message}};
  if (!e->details.empty()) body["errorDetails"] = e->details;
  body["context"] = Json{{"requestId", NewTraceId()}};
  SendJson(res, e->status, body);
}

util::Error Refusal(int status, const char* code, std::string message, std::string details = "") {
  return util::Error::Make<IdentityError>(status, code, std::move(message), std::move(details));
}

// The client credentials of HTTP Basic authentication; any pair unless the simulator was told one.
util::Error CheckClient(const httplib::Request& req, const std::string& expected) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kBasic = "Basic ";
  // An absent header reads as empty and fails here too. The scheme must match exactly, so "basic"
  // in lower case is refused.
  if (header.compare(0, kBasic.size(), kBasic) != 0) {
    return Refusal(400, kBadClient, "Client credentials are missing",
                   "Send the client ID and secret as Basic credentials.");
  }
  const auto decoded = util::Base64Decode(std::string_view(header).substr(kBasic.size()));
  if (!decoded || decoded->find(':') == std::string::npos) {
    return Refusal(400, kBadClient, "Client credentials are malformed");
  }
  // The decoded pair is compared whole, so the expected value must have the same "id:secret" form.
  // An empty expected value accepts any pair that has a colon.
  if (!expected.empty() && !ConstantTimeEquals(*decoded, expected)) {
    return Refusal(400, kBadClient, "Client credentials are not valid");
  }
  // An empty error means success; Token tests it as a condition.
  return {};
}

// The last value a form body gives `name`, if any.
std::optional<std::string> FormValue(const util::Values& form, const std::string& name) {
  const auto it = form.find(name);
  // back() needs at least one value, so an empty list counts as absent. For "a=1&a=2" the result
  // is "2".
  if (it == form.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

util::Result<TokenPair> Grant(Simulator& sim, const util::Values& form) {
  // An absent grant_type and an empty one both become "", and both end in the missing-parameter
  // refusal below.
  const std::string grant = FormValue(form, "grant_type").value_or("");
  if (grant == "refresh_token") {
    // A missing refresh_token is presented as the empty token, which is simply invalid.
    return sim.identity.RefreshGrant(FormValue(form, "refresh_token").value_or(""));
  }
  if (grant == "password") {
    const auto username = FormValue(form, "username");
    // An empty username is reported as missing instead of being looked up. The password field is
    // not read.
    if (!username || username->empty()) return Refusal(400, kMissingParameter, "Parameter username is missing");
    return sim.identity.PasswordGrant(*username);
  }
  if (grant.empty()) return Refusal(400, kMissingParameter, "Parameter grant_type is missing");
  return Refusal(400, kBadGrant, "Unsupported grant type", "The grant type " + grant + " is not supported.");
}

void Token(Simulator& sim, const httplib::Request& req, httplib::Response& res) {
  // Comes first, so a client with bad credentials gets the same answer whatever its body holds.
  if (auto err = CheckClient(req, sim.iam_client)) return SendIdentityError(res, err);
  // A prefix test, so that a suffix such as "; charset=utf-8" is accepted.
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
    return SendIdentityError(res, Refusal(400, kMissingParameter, "The body must be form-encoded"));
  }
  // A pair that is no valid form encoding is left out, as if it had not been sent.
  const util::Values form = util::ParseQuery(req.body);
  auto pair = Grant(sim, form);
  if (!pair) return SendIdentityError(res, pair.error());
  // Reached only after a pair was issued, so refused requests do not count as grants.
  sim.stats.CountGrant(FormValue(form, "grant_type").value_or(""));
  SendJson(res, 200,
           Json{{"access_token", pair->access_token},
                {"refresh_token", pair->refresh_token},
                {"token_type", "Bearer"},
                {"expires_in", pair->expires_in},
                {"expiration", pair->expiration},
                {"scope", "velora"}});
}

}  // namespace

// The scheme is captured by value because the handler outlives this call; the simulator is
// captured by pointer and must outlive the server.
void RegisterIdentityRoutes(httplib::Server& server, Simulator& sim, const std::string& scheme) {
  Simulator* s = &sim;
  server.Post("/identity/token", [s](const httplib::Request& req, httplib::Response& res) { Token(*s, req, res); });
  server.Get("/identity/.well-known/openid-configuration",
             [scheme](const httplib::Request& req, httplib::Response& res) {
               const std::string base = BaseUrl(req, scheme) + "/identity";
               SendJson(res, 200,
                        Json{{"issuer", base},
                             {"authorization_endpoint", base + "/authorize"},
                             {"token_endpoint", base + "/token"},
                             {"passcode_endpoint", base + "/passcode"}});
             });
}

}  // namespace vg::tools::simulator
