// The real binary sending a request again: the setting from the environment, the trace of every
// attempt, and standard output that still holds nothing but the result.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/service_run.hpp"

namespace vg::test {
namespace {

class Retries : public ServiceRun {};

std::size_t Count(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(Retries, AnUnavailableServiceIsAskedAgainAndEveryAttemptTraced) {
  server_.Enqueue(Reply::Json(503, "{}").With("Retry-After", "0"));
  server_.Enqueue(Reply::Json(200, R"({"limit":50,"velora_gateways":[]})"));
  const auto r = Run({"gateways", "--output", "json"}, "", {{"KAVEXCLOUD_TRACE", "true"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false), nlohmann::json::array()) << r.out;
  EXPECT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(Count(r.err, "REQUEST:"), 2u) << r.err;
  EXPECT_EQ(Count(r.err, "RESPONSE:"), 2u) << r.err;
  EXPECT_NE(r.err.find("\nRETRY: attempt 2 of 4 in 0.000s after status 503\n"), std::string::npos) << r.err;
}

TEST_F(Retries, SwitchedOffTheFirstAnswerCounts) {
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(503, "{}"); });
  const auto off = Run({"gateways"}, "", {{"KAVEXCLOUD_HTTP_RETRIES", "0"}});
  EXPECT_EQ(off.status, 1);
  EXPECT_EQ(server_.RequestCount(), 1u);

  const auto two = Run({"gateways"}, "", {{"KAVEXCLOUD_HTTP_RETRIES", "2"}});
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(server_.RequestCount(), 4u);  // 1 before, then 1 + 2
}

// A setting that cannot be used as written: one warning line on standard error naming the
// variable and what is used instead, and the run goes on with that.
TEST_F(Retries, AnUnusableSettingIsNamedOnceAndTheRunGoesOn) {
  const struct {
    const char* name;
    const char* value;
    const char* warning;
    std::size_t requests;  // against a service that always answers 503
  } cases[] = {
      {"KAVEXCLOUD_HTTP_RETRIES", "abc", "KAVEXCLOUD_HTTP_RETRIES=abc is not a whole number from 0 to 10; using 3", 4},
      {"KAVEXCLOUD_HTTP_RETRIES", "-1", "KAVEXCLOUD_HTTP_RETRIES=-1 is not a whole number from 0 to 10; using 3", 4},
      {"KAVEXCLOUD_HTTP_RETRIES", "50", "KAVEXCLOUD_HTTP_RETRIES=50 is not a whole number from 0 to 10; using 10", 11},
      {"KAVEXCLOUD_HTTP_TIMEOUT", "abc",
       "KAVEXCLOUD_HTTP_TIMEOUT=abc is not a whole number of seconds from 0 up (0: no limit); using 0 (the "
       "session's time-out)",
       4},
      {"KAVEXCLOUD_HTTP_TIMEOUT", "-5",
       "KAVEXCLOUD_HTTP_TIMEOUT=-5 is not a whole number of seconds from 0 up (0: no limit); using 0", 4},
      {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "2m",
       "KAVEXCLOUD_HTTP_IDLE_TIMEOUT=2m is not a whole number of seconds from 0 up (0: off); using 120", 4},
  };
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(503, "{}"); });
  std::size_t before = 0;
  for (const auto& c : cases) {
    const auto r = Run({"gateways"}, "", {{c.name, c.value}});
    EXPECT_EQ(r.status, 1) << c.name << "=" << c.value;
    EXPECT_EQ(Count(r.err, "Warning: "), 1u) << r.err;
    EXPECT_NE(r.err.find(std::string("Warning: ") + c.warning + " instead.\n"), std::string::npos) << r.err;
    EXPECT_EQ(server_.RequestCount() - before, c.requests) << c.name << "=" << c.value;
    before = server_.RequestCount();
  }
  const auto fine = Run({"gateways"}, "", {{"KAVEXCLOUD_HTTP_RETRIES", "0"}, {"KAVEXCLOUD_HTTP_TIMEOUT", "+45"}});
  EXPECT_EQ(fine.err.find("Warning"), std::string::npos) << fine.err;
}

}  // namespace
}  // namespace vg::test
