// Why an exchange failed, in the kinds callers tell apart: what libcurl and its TLS library
// report, and what the exchange's own callbacks ended it for.
#pragma once

#include <string>
#include <string_view>

#include "kit/rest/exchange_callbacks.hpp"
#include "kit/rest/transport.hpp"
#include "util/result.hpp"

namespace vg::kit::rest {

// A context that has ended (cancelled, or past its deadline) as a transport error.
util::Error FromContext(const util::Error& err);

// The kind of a failed certificate check from the TLS library's verification result and
// libcurl's message.
TransportErrorKind CertificateKind(long verify_result, std::string_view message);

// The error of an exchange that libcurl ended with `code`; `proxy` is the proxy it went through
// ("" for none), as the environment gave it.
util::Error Classify(const Exchange& ex, CURLcode code, const std::string& proxy);

}  // namespace vg::kit::rest
