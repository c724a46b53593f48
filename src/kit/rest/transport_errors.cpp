#include "kit/rest/transport_errors.hpp"

#include <cctype>
#include <string>

#include "util/url.hpp"

namespace vg::kit::rest {
namespace {

using util::Error;
using Clock = Exchange::Clock;

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

bool Tunnelled(const CurlLibrary& api, CURL* h) {
  long code = 0;
  api.easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &code);
  return code / 100 == 2;
}

// The proxy's host and port, never its credentials; "" when the text is no URL with a host.
std::string ProxyHost(const std::string& proxy) {
  auto url = util::ParseURL(proxy.find("://") == std::string::npos ? "http://" + proxy : proxy);
  return url ? url->Host : std::string();
}

bool IsHttpsProxy(const std::string& proxy) {
  std::string scheme = proxy.substr(0, 8);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

}  // namespace

Error FromContext(const Error& err) {
  const auto* ctx = err.as<ContextError>();
  const bool canceled = ctx && ctx->reason() == ContextError::Reason::kCanceled;
  return Error::Make<TransportError>(canceled ? TransportErrorKind::kCanceled : TransportErrorKind::kDeadlineExceeded,
                                     err.text());
}

// OpenSSL's verification results, as libcurl reports them.
TransportErrorKind CertificateKind(long verify_result, std::string_view message) {
  // libcurl checks the host name itself once the chain is good, and says so only in words.
  if (Contains(message, "subject name") || Contains(message, "host name") || Contains(message, "hostname")) {
    return TransportErrorKind::kCertificateHostName;
  }
  switch (verify_result) {
    case 62:  // host name mismatch
    case 64:  // IP address mismatch
      return TransportErrorKind::kCertificateHostName;
    case 2:   // unable to get issuer certificate
    case 18:  // self-signed certificate
    case 19:  // self-signed certificate in chain
    case 20:  // unable to get local issuer certificate
    case 21:  // unable to verify the first certificate
    case 27:  // certificate not trusted
      return TransportErrorKind::kCertificateUnknownAuthority;
    case 0:  // no result (a TLS library that reports none)
    case 1:  // unspecified
      break;
    default: return TransportErrorKind::kCertificateInvalid;
  }
  if (Contains(message, "issuer") || Contains(message, "self-signed") || Contains(message, "self signed") ||
      Contains(message, "unknown authority") || Contains(message, "not trusted")) {
    return TransportErrorKind::kCertificateUnknownAuthority;
  }
  return TransportErrorKind::kCertificateInvalid;
}

Error Classify(const Exchange& ex, CURLcode code, const std::string& proxy) {
  const bool via_proxy = !proxy.empty();
  const CurlLibrary& api = *ex.api;
  CURL* h = ex.easy;
  std::string message = ex.error_buffer[0] ? ex.error_buffer : api.easy_strerror(code);
  auto make = [&](TransportErrorKind kind) { return Error::Make<TransportError>(kind, message); };
  // One of the callbacks ended the exchange (libcurl reports it as an abort or a write error).
  switch (ex.abort) {
    case Exchange::Abort::kCanceled: return FromContext(Error::Make<ContextError>(ContextError::Reason::kCanceled));
    case Exchange::Abort::kDeadline:
      return FromContext(Error::Make<ContextError>(ContextError::Reason::kDeadlineExceeded));
    case Exchange::Abort::kTLSHandshake: message = "TLS handshake timeout"; return make(TransportErrorKind::kOther);
    case Exchange::Abort::kIdle:
      message = "no data from the server for " + std::to_string(ex.idle_limit.count()) + "s";
      return make(TransportErrorKind::kOther);
    case Exchange::Abort::kTooLarge:
      message = "the response body is larger than the limit of " + std::to_string(kMaxBodyBytes >> 20) + " MiB";
      return make(TransportErrorKind::kOther);
    case Exchange::Abort::kTooSlow:
      message = "the answer came too slowly: under the minimum of " + std::to_string(kMinBytesPerSecond) +
                " bytes a second over " + std::to_string(ex.idle_limit.count()) + "s";
      return make(TransportErrorKind::kOther);
    case Exchange::Abort::kResend:
      message =
          "the connection closed after the request went out, before any answer came; it is not sent again, since "
          "the server may have acted on it";
      return make(TransportErrorKind::kLostBeforeStatus);
    case Exchange::Abort::kNone: break;
  }
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: {
      const auto deadline = ex.request->Ctx.Deadline();
      if (deadline && Clock::now() + std::chrono::milliseconds(5) >= *deadline) {
        return FromContext(Error::Make<ContextError>(ContextError::Reason::kDeadlineExceeded));
      }
      curl_off_t connected_us = 0;
      api.easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connected_us);
      if (connected_us > 0) return make(TransportErrorKind::kOther);
      return make(via_proxy ? TransportErrorKind::kProxyConnect : TransportErrorKind::kDial);
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return make(via_proxy ? TransportErrorKind::kProxyConnect : TransportErrorKind::kDial);
    case CURLE_COULDNT_RESOLVE_PROXY: return make(TransportErrorKind::kProxyConnect);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR: {
      // Whether the server may have seen the request decides whether it can safely be sent again;
      // a failure on the way through a proxy's tunnel stays as it was.
      if (ex.saw_status || (via_proxy && ex.https && !Tunnelled(api, h))) return make(TransportErrorKind::kOther);
      long sent = 0;
      api.easy_getinfo(h, CURLINFO_REQUEST_SIZE, &sent);
      return make(sent > 0 ? TransportErrorKind::kLostBeforeStatus : TransportErrorKind::kNotSent);
    }
    case CURLE_PEER_FAILED_VERIFICATION: {
      // Before the tunnel stands, a certificate an https proxy shows is the proxy's own.
      if (IsHttpsProxy(proxy) && !Tunnelled(api, h)) {
        long verify = 0;
        api.easy_getinfo(h, CURLINFO_PROXY_SSL_VERIFYRESULT, &verify);
        const std::string host = ProxyHost(proxy);
        return Error::Make<TransportError>(CertificateKind(verify, message), "the proxy " + host + ": " + message,
                                           host);
      }
      long verify = 0;
      api.easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
      return make(CertificateKind(verify, message));
    }
    default: return make(TransportErrorKind::kOther);
  }
}

}  // namespace vg::kit::rest
