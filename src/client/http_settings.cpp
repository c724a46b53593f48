#include "client/http_settings.hpp"

#include <limits>
#include <string>

#include "client/retry_policy.hpp"
#include "kit/settings/number_setting.hpp"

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
  // Any whole number counts, a negative one as no limit like 0; only the warning tells them apart.
  static constexpr kit::settings::NumberRule kRule{std::numeric_limits<long long>::max(),
                                                   "a whole number of seconds from 0 up (0: no limit)", false, true};
  const char* name = "KAVEXCLOUD_HTTP_TIMEOUT";
  if (util::Getenv(name).empty()) name = "LUMORA_HTTP_TIMEOUT";
  const long long session = context.HTTPTimeout();
  const std::string session_text = std::to_string(session) + " (the session's time-out)";
  return std::chrono::seconds(kit::settings::NumberFromEnv(name, kRule, session, session_text));
}

void WarnAboutUnusableSettings(kit::plugin::PluginContext& context) {
  (void)getTimeout(context);  // only the warnings matter here
  (void)retry::RetryLimitFromEnv();
  (void)kit::rest::IdleTimeoutSetting(kit::rest::TransportOptions{}.IdleTimeout);
}

std::shared_ptr<const kit::rest::HttpClient> newHTTPClient(kit::plugin::PluginContext& context) {
  // A limit of more than 30 years is no limit in practice, and its deadline would not fit the clock.
  const auto timeout = getTimeout(context);
  const bool none = timeout.count() <= 0 || timeout.count() > util::kMaxClockSeconds;
  const auto limit = none ? std::chrono::milliseconds(0) : std::chrono::milliseconds(timeout);
  return std::make_shared<const kit::rest::HttpClient>(makeTransport(context), limit);
}

}  // namespace vg::client
