// The HTTP client a session's exchange goes through: the network transport with the fixed
// connection settings, certificate checks as the session wants them, tracing around it, and
// the overall time limit from the session or the environment.
#pragma once

#include <chrono>
#include <memory>

#include "kit/plugin/plugin_context.hpp"
#include "kit/rest/http_client.hpp"
#include "kit/rest/transport.hpp"

namespace vg::client {

// The transport: proxy from the environment, 30 s to connect, 30 s keep-alive, 10 s for the
// TLS handshake, no compression, HTTP/1.1, certificates checked unless the session switched
// the checks off; wrapped in the trace transport.
std::shared_ptr<kit::rest::Transport> makeTransport(kit::plugin::PluginContext& context);

// The overall limit of one exchange in seconds: the session's HTTPTimeout unless
// KAVEXCLOUD_HTTP_TIMEOUT (or, when that is unset or empty, LUMORA_HTTP_TIMEOUT) holds a whole
// decimal number. Zero means no limit; a negative number too, with a warning, as does a value
// that is no number (which leaves the session's limit).
std::chrono::seconds getTimeout(kit::plugin::PluginContext& context);

// Reads the whole-number settings of the exchanges (time limit, idle limit, retries) once, so
// that a value that cannot be used is reported at the start of the run rather than only when,
// say, a retry happens.
void WarnAboutUnusableSettings(kit::plugin::PluginContext& context);

// A client over makeTransport with the limit of getTimeout. The transports of one process
// share their connections, so a fresh client per exchange still reuses an open connection.
std::shared_ptr<const kit::rest::HttpClient> newHTTPClient(kit::plugin::PluginContext& context);

}  // namespace vg::client
