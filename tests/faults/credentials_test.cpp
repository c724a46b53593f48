// The user's credentials met by the real binary where they could leak: redirects to other
// origins, identity answers that carry no token, the save of a refreshed pair, core dumps and
// the trace file. The tokens go to the service and the host file, nowhere else.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "faults/fault_run.hpp"

namespace vg::test {
namespace {

using json = nlohmann::json;

constexpr char kEmptyPage[] = R"({"limit":50,"velora_gateways":[]})";

class Credentials : public FaultRun {
 protected:
  void ExpectListFailure(const ProcessResult& r, const std::string& text, const std::string& why = "") {
    EXPECT_EQ(r.status, 1) << why << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, "Listing gateways" + Session() + "FAILED\n" + text + "\n\n") << why;
    EXPECT_EQ(r.err, "FAILED\nFailed to list gateways.\n\n") << why;
  }

  static std::string RefreshFailure(const std::string& error) {
    return "\nAuthentication failed. Unable to refresh auth token: " + error + ". Try again later.\n";
  }
};

TEST_F(Credentials, ServiceRedirectsKeepTheBearerTokenInItsOrigin) {
  const std::map<std::string, std::optional<std::string>> trust = {{"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}};
  HttpServer service(HttpServer::Tls("server"));
  HttpServer other_port(HttpServer::Tls("server"));
  HttpServer plain;
  auto list = [&] {
    auto env = trust;
    env["KAVEXCLOUD_VG_API_ENDPOINT"] = service.URL();
    return RunVgCli({"gateways"}, SessionEnv(dir_.path(), env));
  };

  // From https to plain http on another port: refused, nothing reaches the plain listener.
  service.Enqueue(Reply::Empty(302).With("Location", plain.URL("/v1/velora_gateways")));
  ExpectListFailure(list(), "Get \"" + service.URL("/v1/velora_gateways?limit=50&version=2020-03-31") +
                                "\": refused to follow the redirect to \"" + plain.URL("/v1/velora_gateways") +
                                "\": it leaves https for plain http");
  EXPECT_EQ(plain.RequestCount(), 0u);

  // Same host, another port: followed without the token.
  service.Enqueue(Reply::Empty(302).With("Location", other_port.URL("/v1/velora_gateways")));
  other_port.Enqueue(Reply::Json(200, kEmptyPage));
  EXPECT_EQ(list().status, 0);
  ASSERT_EQ(other_port.RequestCount(), 1u);
  EXPECT_FALSE(other_port.LastRequest().HasHeader("Authorization"));
  EXPECT_FALSE(other_port.LastRequest().HasHeader("Cookie"));

  // Within the origin the token goes along.
  service.Enqueue(Reply::Empty(307).With("Location", "/v1/velora_gateways?limit=50&version=2020-03-31&moved=1"));
  service.Enqueue(Reply::Json(200, kEmptyPage));
  EXPECT_EQ(list().status, 0);
  // The stored token, not a freshly made session's: its times would differ across a second's edge.
  EXPECT_EQ(service.LastRequest().Header("Authorization"),
            json::parse(ReadFile(ConfigPath()))["IAMToken"].get<std::string>());
}

// A 401 from the origin a redirect led to says nothing about the session's token: no refresh,
// config.json untouched. A create redirected there by 302 is an error that names the redirect,
// never a GET that silently drops it.
TEST_F(Credentials, AnotherOriginsAnswersLeaveTheSessionAndTheWriteAlone) {
  HttpServer other;
  const std::string original = ReadFile(ConfigPath());
  server_.Enqueue(Reply::Empty(302).With("Location", other.URL("/v1/velora_gateways")));
  other.Enqueue(Reply::Json(401, "{}"));
  const auto listed = RunRefreshing({"gateways"});
  EXPECT_EQ(listed.status, 1) << listed.out;
  EXPECT_EQ(iam_.RequestCount(), 0u);
  EXPECT_EQ(ReadFile(ConfigPath()), original);

  server_.Enqueue(Reply::Empty(302).With("Location", other.URL("/v1/velora_gateways")));
  const auto created = RunRefreshing({"gateway-create", "--name", "gw1", "--location", "us-south"});
  EXPECT_EQ(created.status, 1);
  EXPECT_NE(created.out.find("FAILED\nPost \"" + server_.URL("/v1/velora_gateways?version=2020-03-31") +
                             "\": refused to follow the redirect to \"" + other.URL("/v1/velora_gateways") +
                             "\": the answer 302 to a POST leads to another origin"),
            std::string::npos)
      << created.out;
  EXPECT_EQ(other.RequestCount(), 1u);  // the listing's GET only
}

// Endpoints as a user may type them, with a trailing slash: the same paths as without.
TEST_F(Credentials, EndpointsWithATrailingSlash) {
  ExpireTheToken();
  const auto r = RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", server_.URL("/")},
                                                                 {"IAM_ENDPOINT", iam_.URL("/")}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(server_.LastRequest().Target, "/v1/velora_gateways?limit=50&version=2020-03-31");
  EXPECT_EQ(iam_.LastRequest().Target, "/identity/token");
}

TEST_F(Credentials, IdentityExchangeFollowsNoRedirectToAnotherOrigin) {
  HttpServer elsewhere;
  const std::string original = ReadFile(ConfigPath());
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(401, "{}"); });
  for (int code : {302, 307, 308}) {
    iam_.Enqueue(Reply::Empty(code).With("Location", elsewhere.URL("/identity/token")));
    const auto r = RunRefreshing({"gateways"});
    ExpectListFailure(
        r,
        RefreshFailure("Post \"" + iam_.URL("/identity/token") + "\": refused to follow the redirect to \"" +
                       elsewhere.URL("/identity/token") + "\": the request may not leave its origin"),
        std::to_string(code));
    EXPECT_EQ(elsewhere.RequestCount(), 0u) << code;
    EXPECT_EQ(ReadFile(ConfigPath()), original) << code;
  }
  // Within the identity service's origin a redirect still works.
  ExpireTheToken();
  iam_.SetHandler([this](const RecordedRequest& r) {
    if (r.Path == "/identity/token") return Reply::Empty(307).With("Location", "/identity/token2");
    return IdentityAnswer(new_token_, new_refresh_);
  });
  EXPECT_EQ(RunRefreshing({"gateways"}).status, 0);
  EXPECT_EQ(iam_.LastRequest().Body, "grant_type=refresh_token&refresh_token=refresh-1&response_type=cloud_iam");
  EXPECT_EQ(json::parse(ReadFile(ConfigPath()))["IAMRefreshToken"], new_refresh_);
}

TEST_F(Credentials, IdentityAnswerWithoutATokenIsAnAuthenticationFailure) {
  const std::string original = ReadFile(ConfigPath());
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(401, "{}"); });
  const struct {
    const char* answer;
    const char* error;
  } cases[] = {
      {"{}", "the answer holds no access token"},
      {R"({"access_token":"","refresh_token":"refresh-2","token_type":"Bearer"})", "the answer holds no access token"},
      {"null", "cannot decode the answer: it is not a JSON object"},
      {"[]", "cannot decode the answer: it is not a JSON object"},
  };
  for (const auto& c : cases) {
    iam_.SetHandler([&](const RecordedRequest&) { return Reply::Json(200, c.answer); });
    const std::size_t sent = server_.RequestCount();
    ExpectListFailure(RunRefreshing({"gateways"}), RefreshFailure(c.error), c.answer);
    EXPECT_EQ(server_.RequestCount(), sent + 1) << c.answer;  // no retry
    EXPECT_EQ(ReadFile(ConfigPath()), original) << c.answer;
  }
}

// The session's secrets are masked by value wherever a peer or libcurl echoes them: on standard
// output and in the trace (here on standard error), whatever name or none they stand under.
TEST_F(Credentials, EchoedSecretsAreMaskedOnOutputAndInTheTrace) {
  const std::string token = MakeAccessToken();
  const std::string hidden = "[PRIVATE DATA HIDDEN]";
  const std::map<std::string, std::optional<std::string>> trace = {{"KAVEXCLOUD_TRACE", "true"}};
  const auto expect_clean = [](const ProcessResult& r, const std::vector<std::string>& secrets, const char* why) {
    EXPECT_EQ(r.status, 1) << why;
    for (const auto& secret : secrets) {
      EXPECT_EQ(r.out.find(secret), std::string::npos) << why << ": " << secret << "\n" << r.out;
      EXPECT_EQ(r.err.find(secret), std::string::npos) << why << ": " << secret << "\n" << r.err;
    }
  };

  // The service quotes the bearer token in its error text.
  server_.SetHandler(
      [&](const RecordedRequest&) { return Reply::Json(400, "upstream said: Authorization was Bearer " + token); });
  auto r = RunRefreshing({"gateways"}, trace);
  expect_clean(r, {token}, "service");
  EXPECT_NE(r.out.find("upstream said: Authorization was Bearer " + hidden), std::string::npos) << r.out;

  // The identity service quotes the client's Basic credentials and the refresh token.
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(401, "{}"); });
  iam_.SetHandler([](const RecordedRequest& req) {
    return Reply::Json(400, "refused " + req.Header("Authorization") + " for " + req.Body);
  });
  r = RunRefreshing({"gateways"}, trace);
  expect_clean(r, {"a2M6a2M=", "refresh-1"}, "identity");
  EXPECT_NE(r.out.find("refused Basic " + hidden), std::string::npos) << r.out;

  // libcurl quotes a proxy address it cannot use, password and all.
  for (const char* proxy : {"http://alice:s3cr3t:p@ss@127.0.0.1:1", "bogus://alice:s3cr3t:p@ss@127.0.0.1:1"}) {
    auto env = trace;
    env["HTTPS_PROXY"] = proxy;
    env["HTTP_PROXY"] = proxy;
    r = RunRefreshing({"gateways"}, env);
    expect_clean(r, {"s3cr3t", "p@ss"}, proxy);
  }
}

TEST_F(Credentials, RefreshedPairReplacesCaseVariantKeysAndStaleTemporaries) {
  // A stale lower-case key is read after the one the host wrote, so it is what the run sends.
  WriteHostFile(SessionConfig({{"iamtoken", "Bearer stale"}, {"IAMREFRESHTOKEN", "refresh-1"}}).dump(2));
  // A save killed ten minutes ago left its temporary file, a token pair inside.
  const std::string leftover = dir_.Join(".config.json.tmp-Ab12Cd");
  WriteFile(leftover, R"({"IAMToken":"Bearer old-pair"})");
  std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11));
  ExpireTheToken();
  ASSERT_EQ(RunRefreshing({"gateways"}).status, 0);
  EXPECT_EQ(iam_.RequestCount(), 1u);

  const json saved = json::parse(ReadFile(ConfigPath()));
  json want = json::parse(SessionConfig().dump());
  want["IAMToken"] = "Bearer " + new_token_;
  want["IAMRefreshToken"] = new_refresh_;
  EXPECT_EQ(saved, want);
  EXPECT_FALSE(std::filesystem::exists(leftover));

  // The next run uses the refreshed pair at once.
  EXPECT_EQ(RunRefreshing({"gateways"}).status, 0);
  EXPECT_EQ(iam_.RequestCount(), 1u);
}

TEST_F(Credentials, IdentityAnswerWithoutARefreshTokenKeepsTheStoredOne) {
  ExpireTheToken();
  iam_.SetHandler([this](const RecordedRequest&) {
    return Reply::Json(200, json{{"access_token", new_token_}, {"token_type", "Bearer"}}.dump());
  });
  ASSERT_EQ(RunRefreshing({"gateways"}).status, 0);
  const json saved = json::parse(ReadFile(ConfigPath()));
  EXPECT_EQ(saved["IAMToken"], "Bearer " + new_token_);
  EXPECT_EQ(saved["IAMRefreshToken"], "refresh-1");
}

TEST_F(Credentials, HostFileItsOwnerMayNotWriteIsNeverReplaced) {
  ExpireTheToken();
  const std::string content = ReadFile(ConfigPath());
  chmod(ConfigPath().c_str(), 0400);
  const auto r = RunRefreshing({"gateways"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "configuration error: cannot write " + ConfigPath() + ": Permission denied\n");
  EXPECT_EQ(Mode(ConfigPath()), 0400u);
  chmod(ConfigPath().c_str(), 0600);
  EXPECT_EQ(ReadFile(ConfigPath()), content);
  EXPECT_EQ(OtherEntries(), std::vector<std::string>{});
  EXPECT_EQ(server_.RequestCount(), 1u);  // no retry with a token that could not be kept
}

// The limits of the only child of this test program, vg-cli, read while it waits for an answer.
// The child is found by its parent, not by its name: started through an emulator, it carries the
// emulator's.
std::string ChildLimits() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.find(')') == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == getpid()) return ReadFile((entry.path() / "limits").string());
  }
  return "";
}

TEST_F(Credentials, ProcessHoldingTheTokensLeavesNoCoreDump) {
  // Whatever limit the run inherits.
  rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  rlimit saved{};
  getrlimit(RLIMIT_CORE, &saved);
  if (setrlimit(RLIMIT_CORE, &unlimited) != 0) {
    unlimited.rlim_cur = saved.rlim_max;
    setrlimit(RLIMIT_CORE, &unlimited);
  }
  std::string limits;
  server_.SetHandler([&](const RecordedRequest&) {
    limits = ChildLimits();
    return Reply::Json(200, kEmptyPage);
  });
  const auto r = Run({"gateways"});
  setrlimit(RLIMIT_CORE, &saved);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::istringstream lines(limits);
  std::string line;
  std::string core;
  while (std::getline(lines, line)) {
    if (line.rfind("Max core file size", 0) == 0) core = line;
  }
  ASSERT_FALSE(core.empty()) << limits;
  std::istringstream values(core.substr(std::string("Max core file size").size()));
  std::string soft, hard;
  values >> soft >> hard;
  EXPECT_EQ(soft, "0") << core;
  EXPECT_EQ(hard, "0") << core;
}

TEST_F(Credentials, TraceFileIsNeverALinkAFifoOrAnotherUsersFile) {
  const std::string planted = dir_.Join("victim.txt");
  WriteFile(planted, "the victim's file\n");
  std::filesystem::create_symlink(planted, dir_.Join("trace.log"));
  ASSERT_EQ(mkfifo(dir_.Join("trace.fifo").c_str(), 0600), 0);
  const std::string mine = dir_.Join("mine.log");
  WriteFile(mine, "earlier\n");
  chmod(mine.c_str(), 0600);
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(200, kEmptyPage); });

  struct Case {
    std::string setting;
    std::string refusal;  // "" when the trace goes where it was asked to
  };
  std::vector<Case> cases = {
      {dir_.Join("trace.log"), "is a symbolic link"},
      {dir_.Join("trace.fifo"), "is a FIFO"},
      {mine, ""},
      {"/dev/stderr", ""},
  };
  // Only the superuser can make a file another user owns and still open it.
  const std::string theirs = dir_.Join("theirs.log");
  if (geteuid() == 0) {
    WriteFile(theirs, "");
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    cases.push_back({theirs, "is owned by another user"});
  }
  for (const auto& c : cases) {
    const auto r = Run({"gateways"}, "", {{"KAVEXCLOUD_TRACE", c.setting}});
    EXPECT_EQ(r.status, 0) << c.setting << "\n" << r.err;
    if (c.refusal.empty()) {
      EXPECT_EQ(r.err.find("An error occurred when creating log file"), std::string::npos) << c.setting;
    } else {
      EXPECT_EQ(r.err.rfind("An error occurred when creating log file '" + c.setting + "':\nopen " + c.setting + ": " +
                                c.refusal + "\n\n",
                            0),
                0u)
          << c.setting << "\n"
          << r.err;
    }
    // The trace is in the file asked for, or on standard error.
    const std::string trace = c.setting == mine ? ReadFile(mine) : r.err;
    EXPECT_NE(trace.find("GET /v1/velora_gateways?limit=50"), std::string::npos) << c.setting;
    EXPECT_NE(trace.find("Authorization: [PRIVATE DATA HIDDEN]"), std::string::npos) << c.setting;
  }
  EXPECT_EQ(ReadFile(planted), "the victim's file\n");
  EXPECT_EQ(ReadFile(mine).rfind("earlier\n", 0), 0u);  // appended to
  if (geteuid() == 0) {
    EXPECT_EQ(ReadFile(theirs), "");
  }
}

}  // namespace
}  // namespace vg::test
