// Sending one HTTP request and receiving its response. `Transport` is the seam: the network
// transport made by NewTransport (over libcurl, loaded on the first exchange so that runs
// without HTTP never pay for it) and wrappers such as the trace transport.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "kit/rest/http_message.hpp"
#include "util/result.hpp"

namespace vg::kit::rest {

class Transport {
 public:
  virtual ~Transport() = default;
  // One exchange: no redirects are followed. The request's context bounds it. A failure is
  // a TransportError (or a ContextError when the context had already ended).
  virtual util::Result<HttpResponse> RoundTrip(HttpRequest& request) = 0;
};

// Settings of the network transport that stay the same for all its exchanges.
struct TransportOptions {
  // Switches off the checks of the server's certificate and of its host name.
  bool InsecureSkipVerify = false;
  // Opening the TCP connection (name lookup included).
  std::chrono::milliseconds ConnectTimeout{30000};
  // From the open connection to the end of the TLS handshake.
  std::chrono::milliseconds TLSHandshakeTimeout{10000};
  std::chrono::seconds KeepAlive{30};
  // An exchange ends once nothing has moved either way for this long (waiting for the answer
  // included), so that a server that accepts and never answers cannot hang the run; with a
  // deadline too, whichever comes first ends it. The same window judges the answer's rate: from
  // its first byte on, each window must bring at least 1 KiB a second on average, so that a
  // peer trickling a byte at a time cannot hold the run either. The environment variable
  // KAVEXCLOUD_HTTP_IDLE_TIMEOUT, whole seconds, replaces it on each exchange; 0 there switches
  // both bounds off. Zero here does too. A response body may hold at most 64 MiB.
  std::chrono::seconds IdleTimeout{120};
};

// The most the request line and header fields of one request may come to: libcurl refuses a
// request head over 1 MiB, and this leaves room for the fields it adds itself. A paging token
// from the service is the one part of a request that can grow this long.
inline constexpr std::size_t kMaxRequestHeadBytes = 1'000'000;

// The network transport: HTTP/1.1, no compression, the proxy taken from the environment on
// each request (HTTPS_PROXY/https_proxy for https, HTTP_PROXY/http_proxy for http, with the
// exceptions of NO_PROXY/no_proxy), the system's trust store or the file and directory named
// by SSL_CERT_FILE and SSL_CERT_DIR. Exchanges of one process share a connection cache, so
// consecutive exchanges reuse one connection when the server allows it; each exchange still
// applies its own settings.
std::shared_ptr<Transport> NewTransport(TransportOptions options = {});

// The idle bound an exchange uses: KAVEXCLOUD_HTTP_IDLE_TIMEOUT when it holds whole seconds
// from 0 up, else `configured` (with a warning when the variable holds something else).
std::chrono::seconds IdleTimeoutSetting(std::chrono::seconds configured);

// Why an exchange failed in the transport, as far as callers need to tell.
enum class TransportErrorKind {
  kCertificateHostName,          // the certificate is not valid for the requested host name
  kCertificateUnknownAuthority,  // the certificate is signed by an unknown authority
  kCertificateInvalid,           // expired, not yet valid, not allowed for this use, ...
  kDial,                         // the connection could not be opened
  kNotSent,                      // the connection failed before any byte of the request went out
  kLostBeforeStatus,             // the connection ended after the request went out, before the status line
  kProxyConnect,                 // the proxy could not be reached or refused the tunnel
  kDeadlineExceeded,             // the exchange ran past its context's deadline
  kCanceled,                     // the exchange's context was cancelled
  kUnavailable,                  // the HTTP library could not be loaded
  kOther,
};

class TransportError : public util::ErrorDetail {
 public:
  TransportError(TransportErrorKind kind, std::string message, std::string proxy = {})
      : kind_(kind), message_(std::move(message)), proxy_(std::move(proxy)) {}
  TransportErrorKind kind() const { return kind_; }
  std::string text() const override { return message_; }
  // The proxy's host and port when the failure was the proxy's (its certificate), else "".
  const std::string& Proxy() const { return proxy_; }
  bool IsCertificateError() const {
    return kind_ == TransportErrorKind::kCertificateHostName ||
           kind_ == TransportErrorKind::kCertificateUnknownAuthority ||
           kind_ == TransportErrorKind::kCertificateInvalid;
  }

 private:
  TransportErrorKind kind_;
  std::string message_;
  std::string proxy_;
};

namespace testing {
// Loads an HTTP library by file name the way the first exchange loads the real one, without
// keeping it; gives the error a missing or unusable library produces.
util::Error TryLoadHttpLibrary(const std::string& soname);
}  // namespace testing

}  // namespace vg::kit::rest
