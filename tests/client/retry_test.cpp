// Sending an exchange again: the rules as pure functions, then the service client against real
// servers on 127.0.0.1 (waits scaled down by the clean environment, so nothing sleeps long).
#include "client/retry_policy.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "client/api_client.hpp"
#include "fake_context.hpp"
#include "kit/rest/http_client.hpp"
#include "kit/trace/printer.hpp"
#include "support/http_server.hpp"

namespace vg::client {
namespace {

using namespace std::chrono_literals;
using retry::Millis;
using retry::Outcome;
using test::HttpServer;
using test::Reply;
using test::ScopedEnv;
using testing::FakeContext;

TEST(RetryPolicy, WhatMayBeSentAgain) {
  // The table fixes three groups. After 429 or 503 any method may go again, and so may a request
  // that was never sent. After 500, 502, 504 or a connection lost before the status line only a
  // GET may, because a POST, PATCH or DELETE could already have taken effect. Everything else is
  // final, 501 included.
  const struct {
    const char* method;
    Outcome outcome;
    // Zero where no answer arrived.
    int status;
    bool retry;
  } cases[] = {
      {"GET", Outcome::kAnswered, 429, true},
      {"POST", Outcome::kAnswered, 429, true},
      {"DELETE", Outcome::kAnswered, 503, true},
      {"PATCH", Outcome::kAnswered, 503, true},
      {"GET", Outcome::kAnswered, 500, true},
      {"GET", Outcome::kAnswered, 502, true},
      {"GET", Outcome::kAnswered, 504, true},
      {"POST", Outcome::kAnswered, 500, false},
      {"PATCH", Outcome::kAnswered, 502, false},
      {"DELETE", Outcome::kAnswered, 504, false},
      {"GET", Outcome::kAnswered, 200, false},
      {"GET", Outcome::kAnswered, 401, false},
      {"GET", Outcome::kAnswered, 404, false},
      {"GET", Outcome::kAnswered, 501, false},
      {"POST", Outcome::kNotSent, 0, true},
      {"GET", Outcome::kNotSent, 0, true},
      {"GET", Outcome::kLostBeforeStatus, 0, true},
      {"POST", Outcome::kLostBeforeStatus, 0, false},
      {"DELETE", Outcome::kLostBeforeStatus, 0, false},
      {"GET", Outcome::kFinal, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retry::Retryable(c.method, c.outcome, c.status), c.retry)
        << c.method << " " << static_cast<int>(c.outcome) << " " << c.status;
  }
}

TEST(RetryPolicy, TransportFailuresThatMayBeSentAgain) {
  namespace rest = kit::rest;
  // Wraps the transport error in a URLError, so OutcomeOf has to look through the outer error to
  // find the kind.
  auto failed = [](rest::TransportErrorKind kind) {
    return util::Error::Make<rest::URLError>("Get", "http://x",
                                             util::Error::Make<rest::TransportError>(kind, "failed"));
  };
  EXPECT_EQ(retry::OutcomeOf(failed(rest::TransportErrorKind::kDial)), Outcome::kNotSent);
  EXPECT_EQ(retry::OutcomeOf(failed(rest::TransportErrorKind::kNotSent)), Outcome::kNotSent);
  EXPECT_EQ(retry::OutcomeOf(failed(rest::TransportErrorKind::kLostBeforeStatus)), Outcome::kLostBeforeStatus);
  // The kinds that must never lead to a retry. A kind added to the enum is not covered until it is
  // listed here.
  for (auto kind : {rest::TransportErrorKind::kCertificateHostName, rest::TransportErrorKind::kCertificateInvalid,
                    rest::TransportErrorKind::kCertificateUnknownAuthority, rest::TransportErrorKind::kDeadlineExceeded,
                    rest::TransportErrorKind::kCanceled, rest::TransportErrorKind::kProxyConnect,
                    rest::TransportErrorKind::kOther}) {
    EXPECT_EQ(retry::OutcomeOf(failed(kind)), Outcome::kFinal) << static_cast<int>(kind);
  }
  // An error with no transport error inside says nothing about what was sent, so it counts as
  // final.
  EXPECT_EQ(retry::OutcomeOf(util::Error::Text("not from the transport")), Outcome::kFinal);
}

TEST(RetryPolicy, RetryAfterInSecondsOrAsAnHttpDate) {
  // Tuesday, 15 December 2026, 20:00:00.250 UTC
  const auto now = std::chrono::sys_days(std::chrono::year(2026) / 12 / 15) + 20h + 250ms;
  // Dates are measured from a clock that stands 250 ms past the second: 20:00:30 less 20:00:00.250
  // gives 29750 ms. The three spellings of that date are the forms HTTP allows. A second of 60
  // counts as 20:01:00, hence 59750 ms. Past dates give a wait of zero, while malformed values, 31
  // February and hour 25 give no value at all.
  const struct {
    const char* value;
    std::optional<Millis> wait;
  } cases[] = {
      {"0", 0ms},
      {"5", 5000ms},
      {" 7\t", 7000ms},
      {"61", 61000ms},
      {"86400", Millis(86'400'000)},
      {"Tue, 15 Dec 2026 20:00:30 GMT", 29750ms},
      {"Tuesday, 15-Dec-26 20:00:30 GMT", 29750ms},
      {"Tue Dec 15 20:00:30 2026", 29750ms},
      {"Tue Dec  5 20:00:30 2026", 0ms},  // in the past
      {"Tue, 15 Dec 2026 19:59:00 GMT", 0ms},
      {"Tue, 15 Dec 2026 20:00:60 GMT", 59750ms},  // a leap second is the next minute's first
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"5s", std::nullopt},
      {"soon", std::nullopt},
      {"Tue, 15 Dec 2026 20:00:30 UTC", std::nullopt},
      {"Tue, 31 Feb 2026 20:00:30 GMT", std::nullopt},
      {"Tue, 15 Dec 2026 25:00:30 GMT", std::nullopt},
      {"Tue, 15 Dec 2026 20:00:30 GMT x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(retry::ParseRetryAfter(c.value, now), c.wait) << '"' << c.value << '"';
  // Far beyond any clock's nanoseconds, and still no overflow.
  EXPECT_GT(retry::ParseRetryAfter("99999999999999999999999", now), retry::kMaxRetryAfter);
  // A 64-bit count of nanoseconds since 1970 ends in the year 2262, so this date would wrap if it
  // were converted to one. The result has to stay above the limit, because a wrapped or missing
  // value would let the retry go ahead early.
  EXPECT_GT(retry::ParseRetryAfter("Fri, 31 Dec 9999 23:59:59 GMT", now), retry::kMaxRetryAfter);
}

TEST(RetryPolicy, WaitBeforeARetry) {
  const struct {
    // Number of the retry, starting at 1 for the second attempt.
    int n;
    // The wait the answer asked for, which replaces the computed one. Empty when it named none.
    std::optional<Millis> retry_after;
    // Fraction of the computed ceiling to wait, from 0 to 1. It has no effect on a wait the answer
    // asked for.
    double jitter;
    // Time left before the overall deadline, empty when there is none.
    std::optional<Millis> left;
    // Empty means that no retry may be made.
    std::optional<Millis> wait;
  } cases[] = {
      // full jitter below 0.5 s doubled per retry, at most 8 s
      {1, std::nullopt, 1.0, std::nullopt, 500ms},
      {2, std::nullopt, 1.0, std::nullopt, 1000ms},
      {3, std::nullopt, 0.5, std::nullopt, 1000ms},
      {4, std::nullopt, 1.0, std::nullopt, 4000ms},
      {5, std::nullopt, 1.0, std::nullopt, 8000ms},
      {40, std::nullopt, 1.0, std::nullopt, 8000ms},
      {1, std::nullopt, 0.0, std::nullopt, 0ms},
      // the answer's own wait, up to a minute
      {1, 3000ms, 0.9, std::nullopt, 3000ms},
      {3, 60000ms, 0.9, std::nullopt, 60000ms},
      {1, 60001ms, 0.9, std::nullopt, std::nullopt},
      // the overall deadline
      {2, std::nullopt, 1.0, 1001ms, 1000ms},
      {2, std::nullopt, 1.0, 1000ms, std::nullopt},
      {1, 5000ms, 0.0, 2000ms, std::nullopt},
      {1, 0ms, 0.0, 0ms, std::nullopt},
  };
  // Retry 3 has a ceiling of 500 ms doubled twice, 2000 ms, and jitter 0.5 makes it 1000 ms. Retry
  // 5 reaches the cap of 8000 ms, and retry 40 checks that the doubling does not overflow on the
  // way there. The wait must be strictly shorter than the time left: 1000 ms fits into 1001 ms but
  // not into 1000 ms, and even a zero wait is refused when nothing is left.
  for (const auto& c : cases) {
    EXPECT_EQ(retry::WaitBeforeRetry(c.n, c.retry_after, c.jitter, c.left), c.wait)
        << "retry " << c.n << " jitter " << c.jitter;
  }
}

TEST(RetryPolicy, RetryLimitAndTraceLine) {
  const struct {
    const char* setting;
    int limit;
  } cases[] = {{"", 3},   {"0", 0},  {"5", 5},   {"10", 10}, {"11", 10}, {"99999999999999999999", 10},
               {"-1", 3}, {"+2", 2}, {"two", 3}, {" 1", 3}};
  // An empty, negative or unreadable setting gives the default of 3, and a leading space makes it
  // unreadable. Larger numbers are cut to 10, even those with too many digits for an integer. A
  // plus sign is accepted.
  for (const auto& c : cases) EXPECT_EQ(retry::RetryLimit(c.setting), c.limit) << '"' << c.setting << '"';
  // The line counts attempts, not retries: a limit of 3 retries makes 4 attempts, and the first
  // retry is attempt 2.
  EXPECT_EQ(retry::RetryLine(2, 4, 1250ms, "status 503"), "attempt 2 of 4 in 1.250s after status 503");
}

// Gives every request the same small JSON body whatever its method, so that repeated attempts can
// be compared.
class Builder : public RequestBuilder {
 public:
  std::string PopulatePath(std::string pathOrURL) const override { return pathOrURL; }
  util::Error PopulateRequest(kit::rest::Request& request) const override {
    request.Body(nlohmann::ordered_json{{"name", "gw1"}});
    return {};
  }
};

// Accepts any status without an error and records it. That is why the tests below expect no error
// even when the last answer is a 404 or 503.
class StatusReader : public ResponseReader {
 public:
  util::Error Read(const kit::rest::HttpResponse& response) override {
    status = response.StatusCode;
    return {};
  }
  // Keeps its value from an earlier send when no answer reaches the reader.
  int status = 0;
};

class RetryTest : public ::testing::Test {
 protected:
  // The trace logger is global. The one it replaces is kept, and TearDown puts it back before
  // trace_ is destroyed, so later tests do not write to a dead stream.
  void SetUp() override { previous_ = kit::trace::SetLogger(std::make_shared<kit::trace::StreamLogger>(trace_)); }
  void TearDown() override { kit::trace::SetLogger(previous_); }

  // Builds a new client for each call. Any method other than GET, POST and PATCH is sent as
  // DELETE.
  APIResponse Send(const std::string& method, const std::string& base) {
    APIClient api = NewAPIClient(context, nullptr);
    api.BaseURL = [base] { return base; };
    if (method == "GET") return api.Get("/x", builder, &reader);
    if (method == "POST") return api.Post("/x", builder, &reader);
    if (method == "PATCH") return api.Patch("/x", builder, &reader);
    return api.Delete("/x", builder, &reader);
  }

  // The trace's retry lines, "attempt ..." each.
  std::vector<std::string> RetryLines() const {
    std::vector<std::string> lines;
    std::istringstream in(trace_.str());
    for (std::string line; std::getline(in, line);) {
      // Calling rfind with position 0 tests for a prefix, and 7 is the length of "RETRY: ".
      if (line.rfind("RETRY: ", 0) == 0) lines.push_back(line.substr(7));
    }
    return lines;
  }

  // Declared first, so the environment is clean before the other members are built and is restored
  // only after they are gone.
  ScopedEnv env{testing::kCleanEnv};
  FakeContext context;
  Builder builder;
  StatusReader reader;
  std::ostringstream trace_;
  std::shared_ptr<kit::trace::Printer> previous_;
};

// Without a second argument the answer has no Retry-After header, and the client falls back to its
// own computed wait.
Reply Status(int status, const char* retry_after = nullptr) {
  Reply reply = Reply::Json(status, "{}");
  if (retry_after) reply.With("Retry-After", retry_after);
  return reply;
}

TEST_F(RetryTest, AnswersPerAttempt) {
  const struct {
    const char* name;
    const char* method;
    // Queued in order. Most rows hold one answer more than a correct run consumes or end on the
    // success, so a retry too many or too few shows in both the count and the final status.
    std::vector<Reply> replies;
    std::optional<std::string> retries;  // KAVEXCLOUD_HTTP_RETRIES
    std::int64_t timeout;                // the session's, seconds
    // Attempts the server must have seen, the first one included.
    std::size_t requests;
    int status;  // what the reader is given at the end
  } cases[] = {
      {"503 then 200", "GET", {Status(503), Status(200)}, {}, 0, 2, 200},
      {"429 for a POST", "POST", {Status(429), Status(201)}, {}, 0, 2, 201},
      {"503 for a DELETE", "DELETE", {Status(503), Status(204)}, {}, 0, 2, 204},
      {"500, 502, 504 for a GET", "GET", {Status(500), Status(502), Status(504), Status(200)}, {}, 0, 4, 200},
      {"500 for a POST", "POST", {Status(500), Status(201)}, {}, 0, 1, 500},
      {"502 for a PATCH", "PATCH", {Status(502), Status(200)}, {}, 0, 1, 502},
      {"404", "GET", {Status(404), Status(200)}, {}, 0, 1, 404},
      {"three retries at most",
       "GET",
       {Status(503), Status(503), Status(503), Status(503), Status(200)},
       {},
       0,
       4,
       503},
      {"switched off", "GET", {Status(503), Status(200)}, "0", 0, 1, 503},
      {"one retry", "GET", {Status(503), Status(503), Status(200)}, "1", 0, 2, 503},
      {"a bad setting is the default", "GET", {Status(503), Status(200)}, "lots", 0, 2, 200},
      {"Retry-After 0", "POST", {Status(503, "0"), Status(201)}, {}, 0, 2, 201},
      {"Retry-After of a minute", "GET", {Status(429, "60"), Status(200)}, {}, 0, 2, 200},
      {"Retry-After too long", "GET", {Status(429, "61"), Status(200)}, {}, 0, 1, 429},
      {"Retry-After past the deadline", "GET", {Status(503, "5"), Status(200)}, {}, 3, 1, 503},
      {"Retry-After within the deadline", "GET", {Status(503, "1"), Status(200)}, {}, 3, 2, 200},
  };
  for (const auto& c : cases) {
    // A new server for each row, so answers left unused by one row cannot be served to the next.
    HttpServer server;
    for (const auto& reply : c.replies) server.Enqueue(reply);
    // Undone at the end of each pass. Rows without a setting run with the default of three
    // retries.
    ScopedEnv retries({{"KAVEXCLOUD_HTTP_RETRIES", c.retries}});
    // A session timeout of 3 s rules out a Retry-After of 5 s but allows 1 s. The decision is made
    // on the full wait, not the scaled one, which would be only 5 ms and would fit.
    context.Timeout = c.timeout;
    // The fixture lives through the whole loop, so the lines of the previous row have to be
    // cleared.
    trace_.str("");
    auto res = Send(c.method, server.URL("/v1"));
    EXPECT_FALSE(res.Err) << c.name << ": " << res.Err.text();
    EXPECT_EQ(server.RequestCount(), c.requests) << c.name;
    EXPECT_EQ(reader.status, c.status) << c.name;
    const auto lines = RetryLines();
    // One line per retry, which is one fewer than the requests. The loop below relies on this when
    // it indexes the replies.
    ASSERT_EQ(lines.size(), c.requests - 1) << c.name << "\n" << trace_.str();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string head = "attempt " + std::to_string(i + 2) + " of ";
      EXPECT_EQ(lines[i].rfind(head, 0), 0u) << c.name << ": " << lines[i];
      // Retry i is caused by answer i, so the line must name that answer's status.
      const int status = c.replies[i].Status;
      EXPECT_NE(lines[i].find(" after status " + std::to_string(status)), std::string::npos) << lines[i];
    }
    // Every attempt is the same request.
    const auto requests = server.Requests();
    for (const auto& request : requests) {
      EXPECT_EQ(request.Method, c.method) << c.name;
      EXPECT_EQ(request.Target, requests.front().Target) << c.name;
      EXPECT_EQ(request.Body, requests.front().Body) << c.name;
    }
    // Equal bodies could also all be empty, so for a POST the content itself is checked.
    if (std::string(c.method) == "POST") {
      EXPECT_EQ(requests.back().Body, R"({"name":"gw1"})") << c.name;
    }
  }
}

TEST_F(RetryTest, TheTraceNamesTheWait) {
  HttpServer server;
  // Only the first 503 names a wait. The second has to use the computed one and not remember the 7
  // s.
  server.Enqueue(Status(503, "7"));
  server.Enqueue(Status(503));
  server.Enqueue(Status(200));
  Send("GET", server.URL("/v1"));
  const auto lines = RetryLines();
  ASSERT_EQ(lines.size(), 2u) << trace_.str();
  // The trace shows the full wait of 7 s although the test sleeps for about a thousandth of it.
  EXPECT_EQ(lines[0], "attempt 2 of 4 in 7.000s after status 503");
  // The second wait is drawn below 1 s.
  EXPECT_EQ(lines[1].rfind("attempt 3 of 4 in 0.", 0), 0u) << lines[1];
}

TEST_F(RetryTest, RetryAfterAsAnHttpDate) {
  // A whole second ahead and some: the date's own precision is one second.
  const auto when = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + 30s;
  char date[64];
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  // Converted as UTC, since the header's date is always in GMT.
  gmtime_r(&t, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  HttpServer server;
  server.Enqueue(Status(503, date));
  server.Enqueue(Status(200));
  Send("POST", server.URL("/v1"));
  EXPECT_EQ(server.RequestCount(), 2u);
  const auto lines = RetryLines();
  ASSERT_EQ(lines.size(), 1u) << trace_.str();
  // Skips past " in " to the number, and stod stops at the "s" that follows it.
  const double seconds = std::stod(lines[0].substr(lines[0].find(" in ") + 4));
  // The date is 30 s after the current second began, so 30 s is the upper bound and a little over
  // 29 s the usual lower one. The bound of 25 leaves room for a slow machine.
  EXPECT_GT(seconds, 25.0) << lines[0];
  EXPECT_LE(seconds, 30.0) << lines[0];
}

TEST_F(RetryTest, A401OnARetriedAttemptRefreshesAsAnyOther) {
  HttpServer server;
  // The first attempt is retried for the 503, the second has its token refused, and the third
  // succeeds with the new token.
  server.Enqueue(Status(503));
  server.Enqueue(Status(401));
  server.Enqueue(Status(200));
  context.Refresh = [] { return util::Result<std::string>("Bearer new-token"); };
  auto res = Send("GET", server.URL("/v1"));
  EXPECT_FALSE(res.Err) << res.Err.text();
  EXPECT_EQ(server.RequestCount(), 3u);
  // One refresh is enough, and it happens although the 401 did not come on the first attempt.
  EXPECT_EQ(context.Refreshes, 1);
  EXPECT_EQ(reader.status, 200);
  EXPECT_EQ(server.LastRequest().Header("Authorization"), "Bearer new-token");
}

TEST_F(RetryTest, ConnectionFailures) {
  // Refused before anything was sent: any method goes again, and the error is told as before.
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::FreePort()) + "/v1";
  auto refused = Send("POST", closed);
  EXPECT_EQ(refused.Err.text().rfind("TIP: If you are behind a firewall", 0), 0u) << refused.Err.text();
  // Three retry lines mean that all four attempts were used, even for a POST, because nothing had
  // reached a server.
  EXPECT_EQ(RetryLines().size(), 3u) << trace_.str();

  // Lost once the request was out, before a status line: a GET only.
  for (const char* method : {"GET", "POST"}) {
    // A new server per method, so the count of recorded requests starts at zero.
    test::RawHttpServer dropping;  // closes every connection without an answer
    trace_.str("");
    auto lost = Send(method, dropping.URL("/v1"));
    EXPECT_TRUE(lost.Err) << method;
    // A GET uses the first attempt and three retries. A POST stops after one, because the server
    // may have acted on it before the connection closed.
    const std::size_t attempts = std::string(method) == "GET" ? 4 : 1;
    EXPECT_EQ(dropping.Requests().size(), attempts) << method;
    EXPECT_EQ(RetryLines().size(), attempts - 1) << method << "\n" << trace_.str();
  }

  // A refused certificate is final.
  ScopedEnv trust({{"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}});
  // The trust file names the test authority, which did not sign this certificate, so the handshake
  // fails before any request is sent.
  HttpServer self_signed(HttpServer::Tls("self-signed"));
  trace_.str("");
  auto refused_cert = Send("GET", self_signed.URL("/v1"));
  EXPECT_TRUE(refused_cert.Err);
  // No line at all: although nothing was sent, a certificate failure is not treated like a refused
  // connection, since trying again would meet the same certificate.
  EXPECT_TRUE(RetryLines().empty()) << trace_.str();
}

}  // namespace
}  // namespace vg::client
