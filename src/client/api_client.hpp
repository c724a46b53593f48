// The one HTTP client through which every service operation reaches the service. An operation
// hands it a path template, its parameters (a RequestBuilder) and its status mapping (a
// ResponseReader); the client joins the path to the base URL, puts the session's bearer token
// and the default header fields on the request, sends it, turns transport failures into what
// the user is told, sends a request again after a short wait when the service was unavailable
// or the connection failed (client/retry_policy), refreshes the token once when the service
// answers 401 and sends the same request again, and finally lets the reader turn the answer
// into a result or an error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/plugin/plugin_context.hpp"
#include "kit/rest/context.hpp"
#include "kit/rest/header.hpp"
#include "kit/rest/http_client.hpp"
#include "kit/rest/http_message.hpp"
#include "kit/rest/request.hpp"
#include "util/result.hpp"

namespace vg::client {

// An operation's parameters as they go into a request.
class RequestBuilder {
 public:
  virtual ~RequestBuilder() = default;
  // The path or URL with the operation's path parameters put in.
  virtual std::string PopulatePath(std::string pathOrURL) const = 0;
  // Adds the operation's query parameters and body.
  virtual util::Error PopulateRequest(kit::rest::Request& request) const = 0;
};

// An operation's reading of the answer: none on success (the reader keeps the decoded result
// for the operation to return), else the operation's error.
class ResponseReader {
 public:
  virtual ~ResponseReader() = default;
  virtual util::Error Read(const kit::rest::HttpResponse& response) = 0;
};

// What an exchange gave: the error, and the response (an empty one, status 0, when no usable
// answer came back). Callers go by the error and the value their reader kept.
struct APIResponse {
  kit::rest::HttpResponse Response;
  util::Error Err;
};

using URLGetter = std::function<std::string()>;
using BeforeHandler = std::function<util::Error(kit::rest::Request&)>;

class APIClient {
 public:
  // `httpClient` null: every exchange, a retry included, gets a fresh client from
  // newHTTPClient (the transports still share open connections).
  APIClient(kit::plugin::PluginContext& context, std::shared_ptr<const kit::rest::HttpClient> httpClient);

  std::shared_ptr<const kit::rest::HttpClient> HTTPClient;
  // Fields every request gets unless it sets them itself.
  kit::rest::Header DefaultHeader;
  // The base URL relative paths are joined to; unset: paths are used as they are.
  URLGetter BaseURL;
  // Called with the request before it is sent; its error stops the exchange.
  BeforeHandler Before;

  APIResponse Get(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader);
  APIResponse Post(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader);
  APIResponse Put(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader);
  APIResponse Patch(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader);
  APIResponse Delete(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader);

  // Token, hook, exchange (sent again, after a wait, while the outcome may be retried:
  // client/retry_policy), one refresh and retry on 401 (not when the 401 came from another
  // origin through a redirect), then the reader (which may be null). The client's time limit
  // bounds all of it from the first attempt on, the refresh included.
  APIResponse SendRequest(kit::rest::Request& request, ResponseReader* reader);
  // One exchange of the request as it is, with the default header fields.
  util::Result<kit::rest::HttpResponse> Do(kit::rest::Request& request);

  // An absolute URL unchanged; otherwise the base URL followed by the cleaned path, with
  // "https://" in front when the base has no scheme.
  std::string FullURL(std::string_view pathOrURL) const;

  util::Error WrapNetworkErrors(const std::string& host, const util::Error& err) const;

 private:
  APIResponse Method(std::string method, std::string_view pathOrURL, const RequestBuilder& builder,
                     ResponseReader* reader);
  using Deadline = std::optional<kit::rest::Context::Clock::time_point>;
  // One exchange. With a deadline given, an empty one is set from the client's time limit and
  // a set one bounds the exchange.
  util::Result<kit::rest::HttpResponse> exchange(kit::rest::Request& request, Deadline* deadline);
  util::Result<kit::rest::HttpResponse> SendWithRetries(kit::rest::Request& request, Deadline& deadline);
  util::Error setToken(kit::rest::Request& request, const std::string& token);
  util::Result<kit::rest::HttpRequest> makeRequest(kit::rest::Request& request);

  kit::plugin::PluginContext& context_;
};

APIClient NewAPIClient(kit::plugin::PluginContext& context, std::shared_ptr<const kit::rest::HttpClient> httpClient);

// Whether the text begins with "http://" or "https://".
bool isURL(std::string_view pathOrURL);
// "/" for an empty path; otherwise rooted and lexically cleaned (a//b/./c/ -> /a/b/c).
std::string cleanPath(std::string_view path);
// "vg-cli 0.4.0 / <os> " (the blank at the end does not go on the wire).
std::string UserAgent();

}  // namespace vg::client
