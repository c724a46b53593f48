#include "client/http_settings.hpp"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "kit/trace/trace_transport.hpp"

namespace vg::client {
namespace {

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<long long> ParseDecimal(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars would take a second sign ("+-5"); only digits may follow the sign.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  unsigned long long magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  if (!negative) return static_cast<long long>(magnitude);
  return magnitude == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
}

std::shared_ptr<kit::rest::Transport> makeTransport(kit::plugin::PluginContext& context) {
  kit::rest::TransportOptions options;
  options.InsecureSkipVerify = context.IsSSLDisabled();
  options.ConnectTimeout = std::chrono::seconds(30);
  options.KeepAlive = std::chrono::seconds(30);
  options.TLSHandshakeTimeout = std::chrono::seconds(10);
  return kit::trace::NewTraceLoggingTransport(kit::rest::NewTransport(options));
}

std::chrono::seconds getTimeout(kit::plugin::PluginContext& context) {
  std::string value = Getenv("KAVEXCLOUD_HTTP_TIMEOUT");
  if (value.empty()) value = Getenv("LUMORA_HTTP_TIMEOUT");
  if (const auto seconds = ParseDecimal(value)) return std::chrono::seconds(*seconds);
  return std::chrono::seconds(context.HTTPTimeout());
}

std::shared_ptr<const kit::rest::HttpClient> newHTTPClient(kit::plugin::PluginContext& context) {
  // A limit of more than 30 years is no limit in practice, and its deadline would not fit the clock.
  constexpr long long kMaxSeconds = 1'000'000'000;
  const auto timeout = getTimeout(context);
  const bool none = timeout.count() <= 0 || timeout.count() > kMaxSeconds;
  const auto limit = none ? std::chrono::milliseconds(0) : std::chrono::milliseconds(timeout);
  return std::make_shared<const kit::rest::HttpClient>(makeTransport(context), limit);
}

}  // namespace vg::client
