// An expired access token on the way: the plug-in refreshes it at the identity service, retries,
// and leaves the new pair in the host's file for the next command.
#include <sys/stat.h>

#include <string>

#include "journeys/journey.hpp"

namespace vg::test::journeys {
namespace {

using nlohmann::json;

int RefreshGrants(const SimProcess& sim) {
  const json stats = json::parse(sim.Admin("GET", "/stats").body, nullptr, false);
  return stats.is_object() ? stats["token_grants"].value("refresh_token", 0) : -1;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(Journey, AnExpiredTokenIsRefreshedSavedAndTheExchangesTraced) {
  StartSim();
  const std::string home = Login();
  const std::string trace_file = dir_.Join("trace.log");
  struct Case {
    std::string name;
    Env env;                          // of the plug-in's run
    std::vector<std::string> config;  // host settings changed before it
    bool to_file;
  } cases[] = {
      {"trace on standard error, from the environment", {{"KAVEXCLOUD_TRACE", "True"}}, {}, false},
      {"trace into a file, from the host's setting", {}, {"config", "--trace", trace_file}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.config.empty()) {
      ASSERT_EQ(Host(home, c.config).status, 0);
    }
    const json before = ConfigOf(home);
    const int grants = RefreshGrants(*sim_);
    ASSERT_EQ(sim_->Admin("POST", "/expire-tokens").status, 204);

    const ProcessResult r = Vg(home, {"gateways"}, "", c.env);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "OK\n")) << r.out;
    EXPECT_EQ(RefreshGrants(*sim_), grants + 1);

    const json after = ConfigOf(home);
    const std::string token = after.value("IAMToken", "");
    EXPECT_EQ(token.rfind("Bearer ", 0), 0u) << token;
    EXPECT_NE(token, before["IAMToken"]);
    EXPECT_NE(after.value("IAMRefreshToken", ""), "");
    EXPECT_NE(after["IAMRefreshToken"], before["IAMRefreshToken"]);
    EXPECT_EQ(after["Account"], before["Account"]) << "only the token pair changes";
    struct stat st {};
    ASSERT_EQ(stat((home + "/config.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The refused request, then the same request again with the new token.
    const std::string trace = c.to_file ? ReadFile(trace_file) : r.err;
    const std::string request = "GET /v1/velora_gateways?limit=50&version=2020-03-31 HTTP/1.1";
    EXPECT_EQ(Count(trace, request), 2u) << trace;
    const auto refused = trace.find("HTTP/1.1 401 Unauthorized");
    ASSERT_NE(refused, std::string::npos) << trace;
    EXPECT_NE(trace.find("HTTP/1.1 200 OK", refused), std::string::npos) << trace;
    EXPECT_EQ(Count(trace, "Authorization: [PRIVATE DATA HIDDEN]"), 2u) << trace;
    if (c.to_file) {
      EXPECT_FALSE(Has(r.err, "REQUEST:")) << r.err;
    }

    // The next command uses the saved pair: no second refresh.
    ASSERT_EQ(Vg(home, {"gateways"}).status, 0);
    EXPECT_EQ(RefreshGrants(*sim_), grants + 1);
  }
}

// A refresh that the identity service refuses leaves the stored session as it was.
TEST_F(Journey, ARefusedRefreshFailsTheCommandAndWritesNothing) {
  StartSim();
  const std::string home = Login();
  struct Case {
    std::string name;
    std::string expire;         // the admin route that ends the tokens
    std::string refresh_token;  // put into the session first, when not empty
    std::string message;
  } cases[] = {
      {"expired refresh token", "/expire-tokens?refresh=true", "",
       "Authentication failed. Unable to refresh auth token: "},
      {"unknown refresh token", "/expire-tokens", "not-a-refresh-token",
       "Your login state has expired. Use 'kavexcloud' to relogin and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.refresh_token.empty()) {
      json config = ConfigOf(home);
      config["IAMRefreshToken"] = c.refresh_token;
      WriteFile(home + "/config.json", config.dump(2));
    }
    const std::string before = ReadFile(home + "/config.json");
    ASSERT_EQ(sim_->Admin("POST", c.expire).status, 204);

    const ProcessResult r = Vg(home, {"gateways"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "FAILED\n")) << r.out;
    EXPECT_TRUE(Has(r.out, c.message)) << r.out;
    EXPECT_EQ(ReadFile(home + "/config.json"), before);
  }
}

}  // namespace
}  // namespace vg::test::journeys
