// The errors of the service client that are not the service's own error body: an answer the
// client could not read as one, a certificate the client refused, and the conversion of
// transport failures into what the user is told.
#pragma once

#include <string>

#include "util/result.hpp"

namespace vg::client {

// An answer with a status no operation expects and a body that is not the service's error
// body (an HTML page from a gateway in front of the service, for example).
class ServerError : public util::ErrorDetail {
 public:
  ServerError(int status_code, std::string message) : StatusCode(status_code), Message(std::move(message)) {}
  std::string text() const override;

  int StatusCode;
  std::string Message;  // the raw response body
};

class InvalidSSLCert : public util::ErrorDetail {
 public:
  InvalidSSLCert(std::string url, std::string reason) : URL(std::move(url)), Reason(std::move(reason)) {}
  std::string text() const override;

  std::string URL;     // the host (and port) the request went to
  std::string Reason;  // may be empty
};

util::Error NewInvalidSSLCert(std::string url, std::string reason);

// Turns a failed exchange with `host` into the error the user sees: a refused certificate
// becomes InvalidSSLCert, a connection that could not be opened gets a hint about proxies in
// front of its text; every other error is returned unchanged.
util::Error WrapNetworkErrors(const std::string& host, const util::Error& err);

}  // namespace vg::client
