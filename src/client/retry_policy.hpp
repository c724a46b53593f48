// When an exchange with the gateway service is sent again, and after how long. Pure functions
// only: the caller brings the clock and the dice, so every rule can be driven from a table (and
// from a fuzz target).
//
// Sent again, whatever the method: a connection that failed before any byte of the request went
// out, 429 and 503. For GET only, also: 500, 502, 504 and a connection lost before the answer's
// status line (a GET changes nothing, so a request that may have arrived can safely come again).
// Never: any other status, a refused certificate, the overall time limit, and a proxy that could
// not be reached or would not open the tunnel (a matter of settings, which waiting does not mend).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "kit/settings/number_setting.hpp"
#include "util/result.hpp"

namespace vg::client::retry {

using Millis = std::chrono::milliseconds;

// How an attempt ended, as far as sending it again is concerned.
enum class Outcome {
  kAnswered,          // a status line came back; the status decides
  kNotSent,           // refused, reset or not resolved before any byte of the request went out
  kLostBeforeStatus,  // the request went out (maybe in part); the connection ended before the status line
  kFinal,             // anything else: a refused certificate, the time limit, a malformed answer, ...
};

// The outcome of a failed exchange, from the transport's kind of failure.
Outcome OutcomeOf(const util::Error& err);

// Whether an attempt that ended so may be sent again.
bool Retryable(std::string_view method, Outcome outcome, int status);

// A Retry-After value as a wait from `now`: whole seconds, or an HTTP date (IMF-fixdate, the
// obsolete RFC 850 form or asctime's), a date in the past being no wait at all. None when the
// value is neither.
std::optional<Millis> ParseRetryAfter(std::string_view value, std::chrono::system_clock::time_point now);

// The longest wait before retry `n` (counted from 1): 0.5 s doubled for every retry before it,
// at most 8 s.
Millis BackoffCeiling(int n);

// The most a Retry-After may ask for; a longer one ends the retrying.
inline constexpr Millis kMaxRetryAfter{60'000};

// The wait before retry `n`: the answer's Retry-After when it has a usable one, else a random
// point (`jitter`, from 0 up to 1) below BackoffCeiling(n). None ends the retrying: the
// Retry-After is longer than kMaxRetryAfter, or the wait would reach past the time that is
// `left` until the overall deadline (none: no deadline).
std::optional<Millis> WaitBeforeRetry(int n, std::optional<Millis> retry_after, double jitter,
                                      std::optional<Millis> left);

// KAVEXCLOUD_HTTP_RETRIES read as the number of retries: whole decimal numbers from 0 to
// kMaxRetries; a larger number is kMaxRetries, anything else (unset included) the default, 3.
// Eleven attempts with the longest waits already take well over a minute.
inline constexpr int kDefaultRetries = 3;
inline constexpr int kMaxRetries = 10;
inline constexpr kit::settings::NumberRule kRetriesRule{kMaxRetries, "a whole number from 0 to 10", true, false};
int RetryLimit(std::string_view setting);
// The same from the environment, warning about a value that is not usable as written.
int RetryLimitFromEnv();

// The text of the trace line before a retry, after its "RETRY:" label: "attempt 2 of 4 in
// 0.250s after status 503".
std::string RetryLine(int attempt, int attempts, Millis wait, std::string_view cause);

}  // namespace vg::client::retry
