/*
 * Builds the messages for errors outside the service's own error body and turns failed exchanges
 * into errors that say what the user can act on.
 */
#include "client/errors.hpp"

#include "kit/rest/http_client.hpp"

namespace vg::client {

namespace rest = kit::rest;

std::string ServerError::text() const {
  return "Error response from server. Status code: " + std::to_string(StatusCode) + "; description: " + Message + ".";
}

// With URL "host:443" and Reason "unknown authority" the text ends in "from host:443 - unknown
// authority"; without a Reason the dash goes too.
std::string InvalidSSLCert::text() const {
  std::string out = "Received invalid SSL certificate from " + URL;
  if (!Reason.empty()) out += " - " + Reason;
  return out;
}

util::Error NewInvalidSSLCert(std::string url, std::string reason) {
  return util::Error::Make<InvalidSSLCert>(std::move(url), std::move(reason));
}

util::Error WrapNetworkErrors(const std::string& host, const util::Error& err) {
  const auto* url_error = err.as<rest::URLError>();
  // The cause is read below to find the proxy, so an error without one is passed on before its
  // Kind is looked at.
  if (!url_error || !url_error->Cause()) return err;
  // A certificate the proxy showed is named as the proxy's, not as the service's.
  const auto* transport = url_error->Cause().as<rest::TransportError>();
  const std::string peer = transport && !transport->Proxy().empty() ? "the proxy " + transport->Proxy() : host;
  switch (url_error->Kind()) {
    case rest::TransportErrorKind::kCertificateHostName:
      return NewInvalidSSLCert(peer, "not valid for the requested host");
    case rest::TransportErrorKind::kCertificateUnknownAuthority: return NewInvalidSSLCert(peer, "unknown authority");
    case rest::TransportErrorKind::kCertificateInvalid: return NewInvalidSSLCert(peer, "");
    // Only the text of err is kept, after the tip; the result is no longer a URLError.
    case rest::TransportErrorKind::kDial:
      return util::Error::Text(
          "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy environment variable "
          "is correctly set. Else, check your network connection.\n" +
          err.text());
    default: return err;
  }
}

}  // namespace vg::client
