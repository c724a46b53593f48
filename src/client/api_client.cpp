#include "client/api_client.hpp"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <thread>

#include "client/errors.hpp"
#include "client/http_settings.hpp"
#include "client/retry_policy.hpp"
#include "kit/authentication/errors.hpp"
#include "kit/i18n/locale_names.hpp"
#include "os/platform.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/trace/printer.hpp"
#include "kit/trace/sanitize.hpp"
#include "util/environment.hpp"
#include "util/url.hpp"

namespace vg::client {
namespace {

namespace rest = kit::rest;

constexpr const char* kPluginName = "vg-cli";
constexpr const char* kPluginVersion = "0.4.0";

util::Error LoginExpired(const std::string& cli_name) {
  return util::Error::Text("\nYour login state has expired. Use '" + cli_name + "' to relogin and try again.\n");
}

// de_DE -> de-DE: the locale as a language tag, case kept.
std::string normalize(std::string text) {
  for (char& c : text) {
    if (c == '_') c = '-';
  }
  return text;
}

// The host (and port) the request goes to, for the texts of transport failures.
std::string HostOf(const rest::Request& request) {
  auto url = util::ParseURL(request.RawURL());
  return url ? url->Host : std::string();
}

// A random point from 0 up to 1 for the back-off; the generator is seeded on the first retry
// only, so a run without failures never touches it.
double Jitter() {
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

// Test-only: VG_TEST_RETRY_WAIT_SCALE, a factor on every wait between retries (the decisions and
// the trace keep the unscaled waits), so that tests of the retry rules never sleep long.
retry::Millis Scaled(retry::Millis wait) {
  const std::string scale = util::Getenv("VG_TEST_RETRY_WAIT_SCALE");
  if (scale.empty()) return wait;
  char* end = nullptr;
  const double factor = std::strtod(scale.c_str(), &end);
  if (*end != '\0' || !(factor >= 0.0) || factor > 1.0) return wait;
  return retry::Millis(static_cast<long long>(static_cast<double>(wait.count()) * factor));
}

void TraceRetry(int attempt, int attempts, retry::Millis wait, const util::Result<rest::HttpResponse>& outcome) {
  const std::string cause =
      outcome ? "status " + std::to_string(outcome->StatusCode) : kit::trace::Sanitize(outcome.error().text());
  kit::trace::Logger().Printf("\n%s %s\n",
                              {kit::terminal::HeaderColor("RETRY:"), retry::RetryLine(attempt, attempts, wait, cause)});
}

}  // namespace

bool isURL(std::string_view pathOrURL) { return pathOrURL.starts_with("http://") || pathOrURL.starts_with("https://"); }

std::string cleanPath(std::string_view path) {
  if (path.empty()) return "/";
  std::string rooted(path);
  if (rooted.front() != '/') rooted.insert(rooted.begin(), '/');
  return util::CleanPath(rooted);
}

std::string UserAgent() {
  return std::string(kPluginName) + " " + kPluginVersion + " / " + os::OperatingSystemName() + " ";
}

APIClient::APIClient(kit::plugin::PluginContext& context, std::shared_ptr<const rest::HttpClient> httpClient)
    : HTTPClient(std::move(httpClient)), context_(context) {}

APIClient NewAPIClient(kit::plugin::PluginContext& context, std::shared_ptr<const rest::HttpClient> httpClient) {
  return APIClient(context, std::move(httpClient));
}

std::string APIClient::FullURL(std::string_view pathOrURL) const {
  if (isURL(pathOrURL) || !BaseURL) return std::string(pathOrURL);
  std::string joined = BaseURL() + cleanPath(pathOrURL);
  return isURL(joined) ? joined : "https://" + joined;
}

APIResponse APIClient::Get(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader) {
  return Method("GET", pathOrURL, builder, reader);
}
APIResponse APIClient::Post(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader) {
  return Method("POST", pathOrURL, builder, reader);
}
APIResponse APIClient::Put(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader) {
  return Method("PUT", pathOrURL, builder, reader);
}
APIResponse APIClient::Patch(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader) {
  return Method("PATCH", pathOrURL, builder, reader);
}
APIResponse APIClient::Delete(std::string_view pathOrURL, const RequestBuilder& builder, ResponseReader* reader) {
  return Method("DELETE", pathOrURL, builder, reader);
}

APIResponse APIClient::Method(std::string method, std::string_view pathOrURL, const RequestBuilder& builder,
                              ResponseReader* reader) {
  // Path parameters go in after the join, so that cleaning never touches their values.
  rest::Request request = rest::NewRequest(builder.PopulatePath(FullURL(pathOrURL)));
  request.Method(std::move(method));
  if (auto err = builder.PopulateRequest(request)) return {{}, err};
  return SendRequest(request, reader);
}

util::Error APIClient::setToken(rest::Request& request, const std::string& token) {
  if (token.empty()) return LoginExpired(context_.CLIName());
  request.Set("Authorization", token);
  return {};
}

APIResponse APIClient::SendRequest(rest::Request& request, ResponseReader* reader) {
  if (auto err = setToken(request, context_.IAMToken())) return {{}, err};
  if (Before) {
    if (auto err = Before(request)) return {{}, err};
  }
  // The client's time limit, fixed by the first attempt, bounds everything below: every attempt
  // and wait, the token refresh and the resend after it.
  Deadline deadline;
  auto response = SendWithRetries(request, deadline);
  // A 401 from another origin, reached by a redirect, says nothing about the session's token.
  if (response && response->StatusCode == 401 && !response->OtherOrigin) {
    const auto ctx = deadline ? rest::Context::Background().WithDeadline(*deadline) : rest::Context::Background();
    auto token = context_.RefreshIAMToken(ctx);
    if (!token) {
      if (token.error().is<kit::authentication::InvalidTokenError>()) return {{}, LoginExpired(context_.CLIName())};
      return {{},
              // An identity service may echo the request form in its refusal: the message goes to
              // standard output, which scripts' logs keep, so it is masked like a trace line.
              util::Error::Text("\nAuthentication failed. Unable to refresh auth token: " +
                                kit::trace::Sanitize(token.error().text()) + ". Try again later.\n")};
    }
    if (auto err = setToken(request, *token)) return {{}, err};
    // A second 401 goes to the reader like any other status.
    response = SendWithRetries(request, deadline);
  }
  if (!response) return {{}, WrapNetworkErrors(HostOf(request), response.error())};
  APIResponse out{std::move(*response), {}};
  if (reader) out.Err = reader->Read(out.Response);
  return out;
}

util::Result<rest::HttpResponse> APIClient::Do(rest::Request& request) { return exchange(request, nullptr); }

util::Result<rest::HttpResponse> APIClient::exchange(rest::Request& request, Deadline* deadline) {
  auto built = makeRequest(request);
  if (!built) return built.error();
  const auto client = HTTPClient ? HTTPClient : newHTTPClient(context_);
  if (deadline) {
    if (*deadline) {
      built->Ctx = built->Ctx.WithDeadline(**deadline);
    } else if (client->Timeout().count() > 0) {
      *deadline = rest::Context::Clock::now() + client->Timeout();
    }
  }
  return client->Do(*built);
}

util::Result<rest::HttpResponse> APIClient::SendWithRetries(rest::Request& request, Deadline& deadline) {
  // The first attempt fixes the deadline when none is set yet: the exchange time limit from its
  // start bounds every attempt and every wait between them.
  int limit = -1;  // read only once an attempt has failed in a way that may be retried
  for (int attempt = 1;; ++attempt) {
    auto response = exchange(request, &deadline);
    const auto outcome = response ? retry::Outcome::kAnswered : retry::OutcomeOf(response.error());
    if (!retry::Retryable(request.GetMethod(), outcome, response ? response->StatusCode : 0)) return response;
    if (limit < 0) limit = retry::RetryLimitFromEnv();
    if (attempt > limit) return response;

    std::optional<retry::Millis> retry_after;
    if (response && response->Header.Has("Retry-After")) {
      retry_after = retry::ParseRetryAfter(response->Header.Get("Retry-After"), std::chrono::system_clock::now());
    }
    std::optional<retry::Millis> left;
    if (deadline) {
      left = std::max(retry::Millis(0), std::chrono::floor<retry::Millis>(*deadline - rest::Context::Clock::now()));
    }
    const auto wait = retry::WaitBeforeRetry(attempt, retry_after, retry_after ? 0.0 : Jitter(), left);
    if (!wait) return response;
    TraceRetry(attempt + 1, limit + 1, *wait, response);
    std::this_thread::sleep_for(Scaled(*wait));
  }
}

util::Result<rest::HttpRequest> APIClient::makeRequest(rest::Request& request) {
  auto built = request.Build();
  if (!built) return built.error();
  rest::Header& header = built->Header;
  for (const auto& [key, values] : DefaultHeader) {
    if (header.Has(key)) continue;
    for (const auto& value : values) header.Add(key, value);
  }
  const std::string locale = context_.Locale();
  const struct {
    const char* key;
    std::vector<std::string> values;
  } defaults[] = {
      {"Accept", {"application/json"}},
      {"User-Agent", {UserAgent()}},
      {"Content-Type", {"application/json"}},
      {"Accept-Language", {normalize(locale), normalize(kit::i18n::LangOfLocale(locale))}},
  };
  for (const auto& field : defaults) {
    if (header.Has(field.key)) continue;
    for (const auto& value : field.values) header.Add(field.key, value);
  }
  return built;
}

util::Error APIClient::WrapNetworkErrors(const std::string& host, const util::Error& err) const {
  return client::WrapNetworkErrors(host, err);
}

}  // namespace vg::client
