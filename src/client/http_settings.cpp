#include "client/http_settings.hpp"

#include <string>

#include "kit/trace/trace_transport.hpp"
#include "util/environment.hpp"

namespace vg::client {
std::shared_ptr<kit::rest::Transport> makeTransport(kit::plugin::PluginContext& context) {
  kit::rest::TransportOptions options;
  options.InsecureSkipVerify = context.IsSSLDisabled();
  options.ConnectTimeout = std::chrono::seconds(30);
  options.KeepAlive = std::chrono::seconds(30);
  options.TLSHandshakeTimeout = std::chrono::seconds(10);
  return kit::trace::NewTraceLoggingTransport(kit::rest::NewTransport(options));
}

std::chrono::seconds getTimeout(kit::plugin::PluginContext& context) {
  std::string value = util::Getenv("KAVEXCLOUD_HTTP_TIMEOUT");
  if (value.empty()) value = util::Getenv("LUMORA_HTTP_TIMEOUT");
  if (const auto seconds = util::ParseWholeSeconds(value)) return std::chrono::seconds(*seconds);
  return std::chrono::seconds(context.HTTPTimeout());
}

std::shared_ptr<const kit::rest::HttpClient> newHTTPClient(kit::plugin::PluginContext& context) {
  // A limit of more than 30 years is no limit in practice, and its deadline would not fit the clock.
  const auto timeout = getTimeout(context);
  const bool none = timeout.count() <= 0 || timeout.count() > util::kMaxClockSeconds;
  const auto limit = none ? std::chrono::milliseconds(0) : std::chrono::milliseconds(timeout);
  return std::make_shared<const kit::rest::HttpClient>(makeTransport(context), limit);
}

}  // namespace vg::client
