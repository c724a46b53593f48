/*
 * Obtains a token pair by posting one form to the identity service. The endpoint is split first,
 * because the HTTP client is built from the origin while the path goes into the request. Failures
 * are sorted by how far the exchange got: no answer, an answer with an error status, or a success
 * without usable tokens. Each becomes an error text for the caller to show, and nothing is retried
 * or stored.
 */
#include "host/identity_client.hpp"

#include <cstdlib>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "util/base64.hpp"
#include "util/url.hpp"

namespace vg::tools::host {
namespace {

struct SplitUrl {
  std::string origin;  // scheme://host[:port]
  std::string path;    // may be empty
};

util::Result<SplitUrl> Split(const std::string& url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return util::Error::Text("not a URL: " + url);
  const std::string scheme = url.substr(0, scheme_end);
  if (scheme != "http" && scheme != "https") return util::Error::Text("unsupported scheme in " + url);
  const auto path_start = url.find('/', scheme_end + 3);
  SplitUrl out{url.substr(0, path_start), path_start == std::string::npos ? "" : url.substr(path_start)};
  while (!out.path.empty() && out.path.back() == '/') out.path.pop_back();
  return out;
}

std::string DescribeFailure(const httplib::Result& res, httplib::Client& client) {
  static const std::pair<httplib::Error, const char*> kTexts[] = {
      {httplib::Error::Connection, "the connection cannot be opened"},
      {httplib::Error::ConnectionTimeout, "the connection timed out"},
      {httplib::Error::Read, "no answer could be read"},
      {httplib::Error::Write, "the request could not be sent"},
      {httplib::Error::SSLConnection, "the TLS connection failed"},
      {httplib::Error::SSLServerVerification, "the server's certificate cannot be verified"},
  };
  // The library's own text stays in use for errors the table does not list.
  std::string text = httplib::to_string(res.error());
  for (const auto& [error, description] : kTexts) {
    if (res.error() == error) text = description;
  }
  if (res.error() == httplib::Error::SSLServerVerification) {
    // The reason is kept in the client, so this needs the same client object that made the failed
    // request.
    const long verify = client.get_openssl_verify_result();
    text += std::string(": ") + X509_verify_cert_error_string(verify);
  }
  return text;
}

// Gives empty text for a body that did not parse as well as for a missing or non-string key, so
// callers need only one test.
std::string Text(const nlohmann::json& body, const char* key) {
  if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return "";
  return body[key].get<std::string>();
}

}  // namespace

util::Result<LoginTokens> RequestPasswordGrant(const LoginRequest& request) {
  auto url = Split(request.iam_endpoint);
  if (!url) return url.error();
  httplib::Client client(url->origin);
  client.set_connection_timeout(10);
  client.set_read_timeout(30);
  client.enable_server_certificate_verification(request.verify_tls);
  // Has to be set before the request, since the connection is opened there.
  if (const char* ca = std::getenv("SSL_CERT_FILE"); ca && *ca) client.set_ca_cert_path(ca);

  util::Values form = {
      {"grant_type", {"password"}}, {"username", {request.username}}, {"response_type", {"cloud_iam"}}};
  // Without a password the field is left out altogether, not sent empty.
  if (!request.password.empty()) form["password"] = {request.password};
  const httplib::Headers headers = {{"Authorization", "Basic " + util::Base64Encode(request.client)},
                                    {"Accept", "application/json"}};
  auto res =
      client.Post(url->path + "/identity/token", headers, util::EncodeQuery(form), "application/x-www-form-urlencoded");
  // Covers transport failures only; an HTTP error status still counts as a result and is handled
  // below.
  if (!res) return util::Error::Text("cannot reach " + request.iam_endpoint + ": " + DescribeFailure(res, client));

  const auto body = nlohmann::json::parse(res->body, nullptr, false);
  if (res->status != 200) {
    // The service's own code and message are preferred; without a code the status and raw body are
    // shown, which also covers answers that are not JSON.
    if (const std::string code = Text(body, "errorCode"); !code.empty()) {
      const std::string details = Text(body, "errorDetails");
      return util::Error::Text(code + ": " + Text(body, "errorMessage") +
                               (details.empty() ? "" : " (" + details + ")"));
    }
    return util::Error::Text("the identity service answered " + std::to_string(res->status) + ": " + res->body);
  }
  if (!body.is_object()) return util::Error::Text("the identity service's answer is not JSON");
  LoginTokens tokens;
  tokens.token_type = Text(body, "token_type");
  tokens.access_token = Text(body, "access_token");
  tokens.refresh_token = Text(body, "refresh_token");
  // The refresh token may be missing, but type and access token are both required, since the
  // caller joins them into one stored value.
  if (tokens.token_type.empty() || tokens.access_token.empty()) {
    return util::Error::Text("the identity service's answer has no token");
  }
  return tokens;
}

}  // namespace vg::tools::host
