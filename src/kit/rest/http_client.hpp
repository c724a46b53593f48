// An HTTP client: a transport, an overall time limit per exchange, and the following of
// redirects. Failures below HTTP come back as a URLError that names the request and keeps
// the transport's error as its cause.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "kit/rest/http_message.hpp"
#include "kit/rest/transport.hpp"
#include "util/result.hpp"

namespace vg::kit::rest {

class URLError : public util::ErrorDetail {
 public:
  URLError(std::string op, std::string url, util::Error cause)
      : op_(std::move(op)), url_(std::move(url)), cause_(std::move(cause)) {}
  // The method word in the form Get, Post, ...
  const std::string& Op() const { return op_; }
  const std::string& URL() const { return url_; }
  const util::Error& Cause() const { return cause_; }
  // The cause's kind when it is a TransportError, else kOther.
  TransportErrorKind Kind() const;
  // Op "URL": cause. An exchange that ran past its time limit reads exactly
  // "context deadline exceeded".
  std::string text() const override;

 private:
  std::string op_;
  std::string url_;
  util::Error cause_;
};

// The service client's HTTP client is put together from the pieces:
//   HttpClient(trace::NewTraceLoggingTransport(NewTransport({.InsecureSkipVerify = sslDisabled})), timeout)
class HttpClient {
 public:
  // `timeout` bounds each exchange from the first byte sent to the last byte received,
  // redirects included; zero or less means no limit.
  explicit HttpClient(std::shared_ptr<Transport> transport, std::chrono::milliseconds timeout = {})
      : transport_(std::move(transport)), timeout_(timeout) {}

  // Sends the request and follows up to 10 redirects (a GET or HEAD answered by 301, 302 or
  // 303 goes on without a body; any other request keeps its method and body, and on 301, 302
  // or 303 only within its origin: elsewhere that answer is an error). A redirect from https
  // to plain http, or out of its origin for a request kept to it (HttpRequest::Redirects), is
  // an error and nothing more is sent; Authorization and cookies go along only within one
  // origin; no Referer is sent. The request's context still applies. The response tells
  // whether it came from another origin (HttpResponse::OtherOrigin).
  util::Result<HttpResponse> Do(HttpRequest& request) const;

  std::chrono::milliseconds Timeout() const { return timeout_; }

 private:
  std::shared_ptr<Transport> transport_;
  std::chrono::milliseconds timeout_;
};

// The process's default client: certificates verified, proxy from the environment, no
// overall time limit, not traced.
std::shared_ptr<const HttpClient> DefaultHttpClient();

}  // namespace vg::kit::rest
