#include "client/retry_policy.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "kit/rest/http_client.hpp"
#include "util/environment.hpp"

namespace vg::client::retry {
namespace {

namespace rest = kit::rest;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of exactly `width` digits at `pos`, moved past; none otherwise.
std::optional<int> Digits(std::string_view text, std::size_t& pos, std::size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  pos += width;
  return value;
}

bool Literal(std::string_view text, std::size_t& pos, std::string_view word) {
  if (text.substr(pos, word.size()) != word) return false;
  pos += word.size();
  return true;
}

// A month's three-letter English name, 1 to 12; none for anything else.
std::optional<int> Month(std::string_view text, std::size_t& pos) {
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (Literal(text, pos, kMonths[i])) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

// Skips a day name (any letters) and what follows it up to `after`.
bool DayName(std::string_view text, std::size_t& pos, std::string_view after) {
  const std::size_t start = pos;
  while (pos < text.size() && ((text[pos] >= 'A' && text[pos] <= 'Z') || (text[pos] >= 'a' && text[pos] <= 'z'))) ++pos;
  return pos > start && Literal(text, pos, after);
}

struct Stamp {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

std::optional<Stamp> Clock(std::string_view text, std::size_t& pos, Stamp stamp) {
  const auto h = Digits(text, pos, 2);
  if (!h || !Literal(text, pos, ":")) return std::nullopt;
  const auto m = Digits(text, pos, 2);
  if (!m || !Literal(text, pos, ":")) return std::nullopt;
  const auto s = Digits(text, pos, 2);
  if (!s || *h > 23 || *m > 59 || *s > 60) return std::nullopt;
  stamp.hour = *h;
  stamp.minute = *m;
  stamp.second = *s;
  return stamp;
}

// "Sun, 06 Nov 1994 08:49:37 GMT" (`separator` a blank, a year of four digits) or the obsolete
// "Sunday, 06-Nov-94 08:49:37 GMT" (a hyphen, two digits: from 70 on the 1900s).
std::optional<Stamp> DayFirstDate(std::string_view text, std::string_view separator, std::size_t yearDigits) {
  std::size_t pos = 0;
  if (!DayName(text, pos, ", ")) return std::nullopt;
  const auto d = Digits(text, pos, 2);
  if (!d || !Literal(text, pos, separator)) return std::nullopt;
  const auto mon = Month(text, pos);
  if (!mon || !Literal(text, pos, separator)) return std::nullopt;
  auto y = Digits(text, pos, yearDigits);
  if (!y || !Literal(text, pos, " ")) return std::nullopt;
  if (yearDigits == 2) *y += *y >= 70 ? 1900 : 2000;
  auto full = Clock(text, pos, {*y, *mon, *d});
  if (!full || !Literal(text, pos, " GMT") || pos != text.size()) return std::nullopt;
  return full;
}

// Sun Nov  6 08:49:37 1994
std::optional<Stamp> AsctimeDate(std::string_view text) {
  std::size_t pos = 0;
  if (!DayName(text, pos, " ")) return std::nullopt;
  const auto mon = Month(text, pos);
  if (!mon || !Literal(text, pos, " ")) return std::nullopt;
  // The day is padded with a blank to two places.
  const auto d = Literal(text, pos, " ") ? Digits(text, pos, 1) : Digits(text, pos, 2);
  if (!d || !Literal(text, pos, " ")) return std::nullopt;
  auto full = Clock(text, pos, {0, *mon, *d});
  if (!full || !Literal(text, pos, " ")) return std::nullopt;
  const auto y = Digits(text, pos, 4);
  if (!y || pos != text.size()) return std::nullopt;
  full->year = *y;
  return full;
}

// In whole seconds: a system clock's time point counts nanoseconds and ends in the year 2262.
std::optional<std::chrono::sys_seconds> HttpDate(std::string_view text) {
  auto stamp = DayFirstDate(text, " ", 4);
  if (!stamp) stamp = DayFirstDate(text, "-", 2);
  if (!stamp) stamp = AsctimeDate(text);
  if (!stamp) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(stamp->year),
                                         std::chrono::month(static_cast<unsigned>(stamp->month)),
                                         std::chrono::day(static_cast<unsigned>(stamp->day))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(stamp->hour) + std::chrono::minutes(stamp->minute) +
         std::chrono::seconds(stamp->second);
}

}  // namespace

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
  const auto when = HttpDate(value);
  if (!when) return std::nullopt;
  // Rounded up to the next whole millisecond, in milliseconds throughout so that no year overflows.
  const auto left = std::chrono::time_point_cast<Millis>(*when) - std::chrono::floor<Millis>(now);
  return left.count() <= 0 ? Millis(0) : left;
}

Millis BackoffCeiling(int n) {
  constexpr Millis kFirst{500};
  constexpr Millis kMost{8000};
  if (n <= 1) return kFirst;
  if (n > 5) return kMost;  // 0.5 s * 2^4 is 8 s already
  return std::min(kMost, kFirst * (1 << (n - 1)));
}

std::optional<Millis> WaitBeforeRetry(int n, std::optional<Millis> retryAfter, double jitter,
                                      std::optional<Millis> left) {
  Millis wait;
  if (retryAfter) {
    if (*retryAfter > kMaxRetryAfter) return std::nullopt;
    wait = *retryAfter;
  } else {
    if (!(jitter >= 0.0)) jitter = 0.0;  // NaN too
    if (jitter > 1.0) jitter = 1.0;
    wait = Millis(static_cast<long long>(static_cast<double>(BackoffCeiling(n).count()) * jitter));
  }
  if (left && wait >= *left) return std::nullopt;
  return wait;
}

int RetryLimit(std::string_view setting) {
  const auto value = util::ParseDecimal(setting);
  if (!value || *value < 0 || setting.front() == '+' || setting.front() == '-') return kDefaultRetries;
  return *value > 1'000'000 ? 1'000'000 : static_cast<int>(*value);
}

std::string RetryLine(int attempt, int attempts, Millis wait, std::string_view cause) {
  char head[96];
  std::snprintf(head, sizeof head, "attempt %d of %d in %lld.%03llds after ", attempt, attempts,
                static_cast<long long>(wait.count() / 1000), static_cast<long long>(wait.count() % 1000));
  return head + std::string(cause);
}

}  // namespace vg::client::retry
