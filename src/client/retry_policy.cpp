/*
 * Decides whether a failed attempt is repeated and how long to wait first. A transport error
 * becomes an outcome in OutcomeOf, which Retryable judges together with method and status.
 * ParseRetryAfter turns the server's wish into a duration, and WaitBeforeRetry prefers that to the
 * backoff and checks it against the time left. No state is kept between calls, so counting the
 * retries is the caller's part.
 */
#include "client/retry_policy.hpp"

#include <algorithm>
#include <cstdio>

#include "kit/rest/http_client.hpp"
#include "util/environment.hpp"
#include "util/http_date.hpp"

namespace vg::client::retry {
namespace {

namespace rest = kit::rest;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// An error that is no URLError, and any kind not named in the switch, counts as final, so a new
// transport kind is not retried until it is added here.
Outcome OutcomeOf(const util::Error& err) {
  const auto* url = err.as<rest::URLError>();
  if (!url) return Outcome::kFinal;
  switch (url->Kind()) {
    case rest::TransportErrorKind::kDial:
    case rest::TransportErrorKind::kNotSent: return Outcome::kNotSent;
    case rest::TransportErrorKind::kLostBeforeStatus: return Outcome::kLostBeforeStatus;
    default: return Outcome::kFinal;
  }
}

// The status matters only for kAnswered, the one outcome that leaves the switch. An empty method
// counts as GET. For example, 502 is retried for GET but not for POST, while 503 is retried for
// both.
bool Retryable(std::string_view method, Outcome outcome, int status) {
  const bool get = method == "GET" || method.empty();
  switch (outcome) {
    case Outcome::kNotSent: return true;
    case Outcome::kLostBeforeStatus: return get;
    case Outcome::kFinal: return false;
    case Outcome::kAnswered: break;
  }
  if (status == 429 || status == 503) return true;
  return get && (status == 500 || status == 502 || status == 504);
}

std::optional<Millis> ParseRetryAfter(std::string_view value, std::chrono::system_clock::time_point now) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  // The HTTP date forms begin with a weekday name, so a leading digit can only mean seconds; "12x"
  // therefore gives none and is not tried as a date.
  if (IsDigit(value.front())) {
    long long seconds = 0;
    for (const char c : value) {
      if (!IsDigit(c)) return std::nullopt;
      // Anything this long is far past the cap; stop before it overflows.
      if (seconds > 1'000'000'000) return Millis(seconds * 1000);
      seconds = seconds * 10 + (c - '0');
    }
    return Millis(seconds * 1000);
  }
  const auto date = util::ParseHTTPDate(value);
  if (!date) return std::nullopt;
  // In whole seconds, then milliseconds throughout: a system clock's time point counts
  // nanoseconds and ends in the year 2262. Rounded up to the next whole millisecond.
  const std::chrono::sys_seconds when{std::chrono::seconds(date->UnixSeconds())};
  // Rounding now down is what rounds the wait up: at 0.4 ms past a second, a date 2 s after that
  // second leaves 2000 ms, not 1999.
  const auto left = std::chrono::time_point_cast<Millis>(when) - std::chrono::floor<Millis>(now);
  return left.count() <= 0 ? Millis(0) : left;
}

Millis BackoffCeiling(int n) {
  constexpr Millis kFirst{500};
  constexpr Millis kMost{8000};
  if (n <= 1) return kFirst;
  // Leaving early also keeps the shift below small for a large n. For n = 3 the ceiling is 500 * 4
  // = 2000 ms.
  if (n > 5) return kMost;  // 0.5 s * 2^4 is 8 s already
  return std::min(kMost, kFirst * (1 << (n - 1)));
}

std::optional<Millis> WaitBeforeRetry(int n, std::optional<Millis> retry_after, double jitter,
                                      std::optional<Millis> left) {
  Millis wait;
  if (retry_after) {
    if (*retry_after > kMaxRetryAfter) return std::nullopt;
    wait = *retry_after;
  } else {
    // The comparison is negated because NaN fails every ordering test, and converting NaN to an
    // integer would be undefined.
    if (!(jitter >= 0.0)) jitter = 0.0;  // NaN too
    if (jitter > 1.0) jitter = 1.0;
    wait = Millis(static_cast<long long>(static_cast<double>(BackoffCeiling(n).count()) * jitter));
  }
  // A wait equal to the time left is refused too, since the next attempt would start with no time
  // to run.
  if (left && wait >= *left) return std::nullopt;
  return wait;
}

int RetryLimit(std::string_view setting) {
  return static_cast<int>(kit::settings::ReadNumber(setting, kRetriesRule).value.value_or(kDefaultRetries));
}

int RetryLimitFromEnv() {
  return static_cast<int>(kit::settings::NumberFromEnv("KAVEXCLOUD_HTTP_RETRIES", kRetriesRule, kDefaultRetries));
}

std::string RetryLine(int attempt, int attempts, Millis wait, std::string_view cause) {
  char head[96];
  // The milliseconds are padded to three digits, so 1050 ms reads 1.050s and not 1.50s. The cause
  // is appended outside the fixed buffer, so a long one is not cut off.
  std::snprintf(head, sizeof head, "attempt %d of %d in %lld.%03llds after ", attempt, attempts,
                static_cast<long long>(wait.count() / 1000), static_cast<long long>(wait.count() % 1000));
  return head + std::string(cause);
}

}  // namespace vg::client::retry
