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

}  // namespace
}  // namespace vg::test
