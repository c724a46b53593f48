// When an exchange is sent again. The first byte picks the case ('0' + index into kCases):
//   retry_after: any Retry-After text gives no wait or one of zero or more; digits alone give
//   exactly that many seconds;
//   date: a moment written as an HTTP date (the current form or asctime's) reads back as the
//   exact time from now to it, none when it has passed;
//   decision: the wait before a retry is the Retry-After when that is usable, else no longer
//   than the back-off ceiling (8 s at most); it always ends before the deadline; a method other
//   than GET is never sent again after 500, 502, 504 or a connection lost before the status
//   line; the retry setting is never negative.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "support.hpp"
#include "client/retry_policy.hpp"

namespace {

using namespace vg;
using client::retry::Millis;
using fuzz::Check;
using SysClock = std::chrono::system_clock;

// Tuesday, 15 December 2026, 20:00:00 UTC
const SysClock::time_point kNow = std::chrono::sys_days(std::chrono::year(2026) / 12 / 15) + std::chrono::hours(20);

void RetryAfter(FuzzedDataProvider& in) {
  const std::string text = in.ConsumeRemainingBytesAsString();
  const auto wait = client::retry::ParseRetryAfter(text, kNow);
  if (wait) Check(wait->count() >= 0, "a negative wait", text);
  const bool digits = !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
  if (digits) Check(wait == Millis(std::stoll(text) * 1000), "whole seconds read wrong", text);
}

void Date(FuzzedDataProvider& in) {
  // Any second from the year 1000 to the year 9999.
  const auto seconds = in.ConsumeIntegralInRange<long long>(-30'610'224'000LL, 253'402'300'799LL);
  const std::chrono::sys_seconds when{std::chrono::seconds(seconds)};
  const auto day = std::chrono::floor<std::chrono::days>(when);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::seconds>(when - day)};
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* day_name = kDays[std::chrono::weekday(day).c_encoding()];
  const char* month = kMonths[static_cast<unsigned>(date.month()) - 1];
  char text[64];
  if (in.ConsumeBool()) {
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT", day_name, static_cast<unsigned>(date.day()),
                  month, static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  } else {
    std::snprintf(text, sizeof text, "%s %s %2u %02d:%02d:%02d %04d", day_name, month,
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
                  static_cast<int>(date.year()));
  }
  const auto wait = client::retry::ParseRetryAfter(text, kNow);
  const Millis left = std::chrono::time_point_cast<Millis>(when) - std::chrono::time_point_cast<Millis>(kNow);
  const Millis want = left.count() <= 0 ? Millis(0) : left;
  Check(wait == want, "an HTTP date read wrong", text);
}

void Decision(FuzzedDataProvider& in) {
  const int n = in.ConsumeIntegralInRange(1, 1'000'000);
  std::optional<Millis> retry_after;
  if (in.ConsumeBool()) retry_after = Millis(in.ConsumeIntegralInRange<long long>(0, 10'000'000));
  const double jitter = in.ConsumeProbability<double>();
  std::optional<Millis> left;
  if (in.ConsumeBool()) left = Millis(in.ConsumeIntegralInRange<long long>(0, 10'000'000));
  const auto wait = client::retry::WaitBeforeRetry(n, retry_after, jitter, left);
  if (wait) {
    Check(wait->count() >= 0, "a negative wait");
    if (left) Check(*wait < *left, "a wait past the deadline");
    if (retry_after) {
      Check(*wait == *retry_after && *retry_after <= client::retry::kMaxRetryAfter, "the Retry-After not kept");
    } else {
      Check(*wait <= client::retry::BackoffCeiling(n) && *wait <= Millis(8000), "a wait above the back-off");
    }
  } else {
    Check((retry_after && *retry_after > client::retry::kMaxRetryAfter) || left.has_value(),
          "retrying ended for nothing");
  }

  const std::string method = in.ConsumeRandomLengthString(8);
  const auto outcome = static_cast<client::retry::Outcome>(in.ConsumeIntegralInRange(0, 3));
  const int status = in.ConsumeIntegralInRange(0, 999);
  if (client::retry::Retryable(method, outcome, status) && method != "GET" && !method.empty()) {
    Check(outcome == client::retry::Outcome::kNotSent ||
              (outcome == client::retry::Outcome::kAnswered && (status == 429 || status == 503)),
          "a request that may have changed something is sent again", method);
  }
  const std::string setting = in.ConsumeRemainingBytesAsString();
  Check(client::retry::RetryLimit(setting) >= 0, "a negative retry setting", setting);
}

using Case = void (*)(FuzzedDataProvider&);
constexpr Case kCases[] = {RetryAfter, Date, Decision};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunPicked(kCases, data, size);
  return 0;
}
