/*
 * Drives the client through whole exchanges with test servers and checks both what arrives at the
 * server and what comes back to the caller. A fake context plays the session and supplies token,
 * locale, time limit and refresh; the builder adds a query and a body, and the reader turns a
 * response into success or an error. A 401 from the API's own origin leads to one token refresh
 * and one repeat before the reader sees anything. Tests that queue too few replies count on the
 * server answering 200 by itself. URL joining and the timeout settings are checked without a
 * server.
 */
#include "client/api_client.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "client/errors.hpp"
#include "client/http_settings.hpp"
#include "fake_context.hpp"
#include "kit/authentication/errors.hpp"
#include "kit/trace/printer.hpp"
#include "support/http_server.hpp"

namespace vg::client {
namespace {

using test::HttpServer;
using test::Reply;
using test::ScopedEnv;
using testing::FakeContext;

// A query parameter and a JSON body, as an operation's parameters would add them.
class Builder : public RequestBuilder {
 public:
  // Returns the path untouched, so the joining seen in the requests is the client's own work.
  std::string PopulatePath(std::string pathOrURL) const override { return pathOrURL; }
  util::Error PopulateRequest(kit::rest::Request& request) const override {
    request.Query("version", "2020-03-31");
    request.Body(nlohmann::ordered_json{{"name", "gw1"}});
    return {};
  }
};

// Keeps what it was given; fails with the status for anything but 200.
class Reader : public ResponseReader {
 public:
  util::Error Read(const kit::rest::HttpResponse& response) override {
    // Counted so that tests can tell a response that was never handed over from one that was read
    // and rejected.
    ++reads;
    status = response.StatusCode;
    body = response.Body;
    return status == 200 ? util::Error() : util::Error::Text("status " + std::to_string(status));
  }
  int reads = 0;
  int status = 0;
  std::string body;
};

class APIClientTest : public ::testing::Test {
 protected:
  APIClient Client(const std::string& base) {
    APIClient api = NewAPIClient(context, nullptr);
    // The callback holds its own copy of the address, so it stays valid after base is gone.
    api.BaseURL = [base] { return base; };
    return api;
  }

  // Declared first, so the clean environment is in place before the context is built and outlasts
  // the other members.
  ScopedEnv env{testing::kCleanEnv};
  FakeContext context;
  Builder builder;
  Reader reader;
};

TEST(FullURLTest, JoinsPathsToTheBaseURL) {
  FakeContext context;
  APIClient api = NewAPIClient(context, nullptr);
  EXPECT_EQ(api.FullURL("/velora_gateways"), "/velora_gateways");  // no base URL

  const struct {
    const char* base;
    const char* path;
    const char* want;
  } cases[] = {
      {"https://vg.example/v1", "/velora_gateways", "https://vg.example/v1/velora_gateways"},
      {"https://vg.example/v1", "/velora_gateways/{id}", "https://vg.example/v1/velora_gateways/{id}"},
      {"vg.example/v1", "/locations", "https://vg.example/v1/locations"},
      {"http://127.0.0.1:8080/v1", "a//b/./c/", "http://127.0.0.1:8080/v1/a/b/c"},
      {"https://vg.example/v1", "", "https://vg.example/v1/"},
      {"https://vg.example/v1", "/../../x", "https://vg.example/v1/x"},
      {"https://vg.example/v1", "https://other.example/x//y", "https://other.example/x//y"},
      {"https://vg.example/v1", "http://other.example", "http://other.example"},
  };
  // Joining cleans the path: a//b/./c/ loses the doubled slash, the dot and the trailing slash,
  // and /../../x cannot climb above /v1. An empty path still ends in a slash. A base without a
  // scheme gets https, and a path that is already a full URL is returned as it is, doubled slashes
  // included.
  for (const auto& c : cases) {
    api.BaseURL = [base = std::string(c.base)] { return base; };
    EXPECT_EQ(api.FullURL(c.path), c.want) << c.base << " + " << c.path;
  }
}

TEST_F(APIClientTest, SendsTheRequestWithTokenAndDefaultHeaderFields) {
  HttpServer server;
  server.Enqueue(Reply::Json(200, R"({"id":"x"})"));
  // Goes out as two Accept-Language values, zh-Hans and the bare zh, with the underscore turned
  // into a hyphen.
  context.LocaleName = "zh_Hans";
  APIClient api = Client(server.URL("/v1"));

  // The missing leading slash and the two trailing ones are evened out, giving /v1/velora_gateways
  // in front of the query.
  auto res = api.Post("velora_gateways//", builder, &reader);
  ASSERT_FALSE(res.Err) << res.Err.text();
  EXPECT_EQ(res.Response.StatusCode, 200);
  EXPECT_EQ(reader.body, R"({"id":"x"})");

  const auto got = server.LastRequest();
  EXPECT_EQ(got.Method, "POST");
  EXPECT_EQ(got.Target, "/v1/velora_gateways?version=2020-03-31");
  EXPECT_EQ(got.Body, R"({"name":"gw1"})");
  EXPECT_EQ(got.Header("Authorization"), "Bearer old-token");
  EXPECT_EQ(got.Header("Accept"), "application/json");
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
  EXPECT_EQ(got.Header("User-Agent"), "vg-cli 0.4.0 / linux");
  EXPECT_EQ(got.HeaderValues("Accept-Language"), (std::vector<std::string>{"zh-Hans", "zh"}));
  EXPECT_FALSE(got.HasHeader("Accept-Encoding"));
}

TEST_F(APIClientTest, DefaultHeaderFieldsGiveWayToTheRequestsOwn) {
  HttpServer server;
  APIClient api = Client(server.URL("/v1"));
  api.DefaultHeader.Add("Accept-Language", "fr");
  api.DefaultHeader.Add("X-Extra", "1");
  api.DefaultHeader.Add("X-Extra", "2");
  // The request carries its own Authorization, so this default gives way. X-Extra has no rival, so
  // both of its values go out, in the order they were added.
  api.DefaultHeader.Add("Authorization", "not this");

  ASSERT_FALSE(api.Get("/x", builder, &reader).Err);
  const auto got = server.LastRequest();
  EXPECT_EQ(got.HeaderValues("Accept-Language"), std::vector<std::string>{"fr"});
  EXPECT_EQ(got.HeaderValues("X-Extra"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(got.HeaderValues("Authorization"), std::vector<std::string>{"Bearer old-token"});
  // Without a body the content type still goes out.
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
}

TEST_F(APIClientTest, NothingIsSentWithoutAToken) {
  HttpServer server;
  // An empty token ends the call with the login message before a request is made; the status code
  // stays 0 and the reader isn't called.
  context.Token = "";
  APIClient api = Client(server.URL("/v1"));
  auto res = api.Get("/velora_gateways", builder, &reader);
  EXPECT_EQ(res.Err.text(), "\nYour login state has expired. Use 'kavexcloud' to relogin and try again.\n");
  EXPECT_EQ(res.Response.StatusCode, 0);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(reader.reads, 0);
}

TEST_F(APIClientTest, HookErrorStopsTheExchange) {
  HttpServer server;
  APIClient api = Client(server.URL("/v1"));
  std::string seen;
  // The hook runs once the token is on the request and before anything is sent; its error comes
  // back to the caller unchanged.
  api.Before = [&](kit::rest::Request& request) {
    seen = request.GetHeader().Get("Authorization");
    return util::Error::Text("stopped by the hook");
  };
  EXPECT_EQ(api.Get("/x", builder, &reader).Err.text(), "stopped by the hook");
  EXPECT_EQ(seen, "Bearer old-token");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(APIClientTest, RefreshesOnceOn401AndSendsTheSameRequestAgain) {
  HttpServer server;
  server.Enqueue(Reply::Json(401, R"({"errors":[{"code":"expired"}]})"));
  server.Enqueue(Reply::Json(200, R"({"id":"second"})"));
  // The refresh returns the whole header value, scheme included, and the repeat sends it as given.
  context.Refresh = [] { return util::Result<std::string>("Bearer new-token"); };
  APIClient api = Client(server.URL("/v1"));

  auto res = api.Patch("/velora_gateways/g1", builder, &reader);
  ASSERT_FALSE(res.Err) << res.Err.text();
  EXPECT_EQ(context.Refreshes, 1);
  EXPECT_EQ(reader.reads, 1);
  EXPECT_EQ(reader.body, R"({"id":"second"})");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Header("Authorization"), "Bearer old-token");
  EXPECT_EQ(requests[1].Header("Authorization"), "Bearer new-token");
  for (const auto& r : requests) {
    EXPECT_EQ(r.Method, "PATCH");
    EXPECT_EQ(r.Target, "/v1/velora_gateways/g1?version=2020-03-31");
    EXPECT_EQ(r.Body, R"({"name":"gw1"})");
  }
  // The retry goes over the connection the first exchange opened.
  EXPECT_EQ(requests[0].RemotePort, requests[1].RemotePort);
}

TEST_F(APIClientTest, ASecond401GoesToTheReader) {
  HttpServer server;
  server.Enqueue(Reply::Json(401, "{}"));
  server.Enqueue(Reply::Json(401, "still"));
  context.Refresh = [] { return util::Result<std::string>("Bearer new-token"); };
  APIClient api = Client(server.URL("/v1"));

  auto res = api.Get("/x", builder, &reader);
  // The text comes from the reader, which saw only the second response: after one refresh another
  // 401 is treated as final, which prevents an endless loop.
  EXPECT_EQ(res.Err.text(), "status 401");
  EXPECT_EQ(res.Response.StatusCode, 401);
  EXPECT_EQ(reader.reads, 1);
  EXPECT_EQ(reader.body, "still");
  EXPECT_EQ(context.Refreshes, 1);
  EXPECT_EQ(server.RequestCount(), 2u);
}

// A redirect to another origin that answers 401 says nothing about the session's token.
TEST_F(APIClientTest, A401FromAnotherOriginRefreshesNothing) {
  HttpServer server;
  HttpServer other;
  // The redirect is followed, and the other server's 401 goes straight to the reader. Two requests
  // in total, one for each server, show that nothing was repeated, and the token doesn't travel
  // across the redirect.
  server.Enqueue(Reply::Empty(302).With("Location", other.URL("/elsewhere")));
  other.Enqueue(Reply::Json(401, "{}"));
  context.Refresh = [] { return util::Result<std::string>("Bearer new-token"); };
  APIClient api = Client(server.URL("/v1"));
  auto res = api.Get("/x", builder, &reader);
  EXPECT_EQ(res.Err.text(), "status 401");
  EXPECT_EQ(context.Refreshes, 0);
  EXPECT_EQ(server.RequestCount() + other.RequestCount(), 2u);
  EXPECT_FALSE(other.LastRequest().HasHeader("Authorization"));
}

// The time limit of a request is fixed by its first attempt and bounds the refresh too.
TEST_F(APIClientTest, RefreshRunsWithinTheRequestsTimeLimit) {
  for (const std::int64_t timeout : {0, 30}) {
    HttpServer server;
    server.Enqueue(Reply::Json(401, "{}"));
    context.Timeout = timeout;
    context.Refresh = [] { return util::Result<std::string>("Bearer new-token"); };
    APIClient api = Client(server.URL("/v1"));
    // Taken before the call, so in the 30-second pass the deadline must lie between this moment
    // plus 30 seconds and the end of the call plus 30.
    const auto before = kit::rest::Context::Clock::now();
    ASSERT_FALSE(api.Get("/x", builder, &reader).Err);
    if (timeout == 0) {
      EXPECT_FALSE(context.RefreshDeadline);
      continue;
    }
    ASSERT_TRUE(context.RefreshDeadline);
    EXPECT_GE(*context.RefreshDeadline, before + std::chrono::seconds(timeout));
    EXPECT_LE(*context.RefreshDeadline, kit::rest::Context::Clock::now() + std::chrono::seconds(timeout));
    EXPECT_LT(*context.RefreshDeadline - before, std::chrono::seconds(timeout + 1));
  }
}

TEST_F(APIClientTest, RefreshFailures) {
  const struct {
    const char* name;
    std::function<util::Result<std::string>()> refresh;
    std::string want;
  } cases[] = {
      {"refresh token refused",
       [] { return util::Error::Make<kit::authentication::InvalidTokenError>("the token is invalid"); },
       "\nYour login state has expired. Use 'kavexcloud' to relogin and try again.\n"},
      {"identity service down", [] { return util::Error::Text("Post \"https://iam\": connection refused"); },
       "\nAuthentication failed. Unable to refresh auth token: Post \"https://iam\": connection refused. Try again "
       "later.\n"},
      {"empty new token", [] { return util::Result<std::string>(""); },
       "\nYour login state has expired. Use 'kavexcloud' to relogin and try again.\n"},
  };
  // A refused refresh token and an empty new token both ask for a new login, while another error
  // is quoted in a message that suggests trying later. In no case is the request repeated or the
  // 401 passed to the reader.
  for (const auto& c : cases) {
    HttpServer server;
    server.Enqueue(Reply::Json(401, "{}"));
    context.Refresh = c.refresh;
    APIClient api = Client(server.URL("/v1"));
    Reader fresh;
    auto res = api.Get("/x", builder, &fresh);
    EXPECT_EQ(res.Err.text(), c.want) << c.name;
    EXPECT_EQ(server.RequestCount(), 1u) << c.name;
    EXPECT_EQ(fresh.reads, 0) << c.name;
  }
}

TEST_F(APIClientTest, ConnectionThatCannotBeOpenedGetsTheProxyHint) {
  const std::string base = "http://127.0.0.1:" + std::to_string(test::FreePort()) + "/v1";
  APIClient api = Client(base);
  auto res = api.Get("/velora_gateways", builder, &reader);
  const std::string tip =
      "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy environment variable is "
      "correctly set. Else, check your network connection.\n";
  const std::string url = "Get \"" + base + "/velora_gateways?version=2020-03-31\": ";
  // Searching backwards from position 0 makes rfind a prefix test. What follows the URL is the
  // reason for the failure, whose wording isn't fixed here, so only its presence is checked.
  ASSERT_EQ(res.Err.text().rfind(tip + url, 0), 0u) << res.Err.text();
  EXPECT_GT(res.Err.text().size(), (tip + url).size());
  EXPECT_EQ(res.Response.StatusCode, 0);
}

TEST_F(APIClientTest, CertificateFailures) {
  ScopedEnv trust({{"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}});
  const struct {
    const char* cert;
    const char* reason;  // null: accepted
  } cases[] = {
      {"server", nullptr},
      {"other-host", " - not valid for the requested host"},
      {"self-signed", " - unknown authority"},
      {"expired", ""},
  };
  for (const auto& c : cases) {
    HttpServer server(HttpServer::Tls(c.cert));
    APIClient api = Client(server.URL("/v1"));
    // Set on each pass because the previous one ended with checks off. The client already exists
    // at this point, so it must read the setting when it sends, not when it is created.
    context.SSLDisabled = false;
    auto res = api.Get("/x", builder, &reader);
    if (!c.reason) {
      EXPECT_FALSE(res.Err) << c.cert << ": " << res.Err.text();
    } else {
      // An expired certificate adds no reason to the text, yet has the same error type as the
      // others.
      EXPECT_TRUE(res.Err.is<InvalidSSLCert>()) << c.cert;
      EXPECT_EQ(res.Err.text(), "Received invalid SSL certificate from " + server.HostPort() + c.reason) << c.cert;
    }
    context.SSLDisabled = true;
    EXPECT_FALSE(api.Get("/x", builder, &reader).Err) << c.cert << " with checks off";
  }
}

TEST_F(APIClientTest, UntrustedProxyCertificateNamesTheProxy) {
  HttpServer server(HttpServer::Tls("server"));
  // The server's own certificate is accepted under ca.pem, as the previous test shows, so the
  // failure has to come from the proxy, and the message must name the proxy's address.
  HttpServer proxy(HttpServer::Tls("self-signed"));
  ScopedEnv set({{"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}, {"HTTPS_PROXY", "https://" + proxy.HostPort()}});
  APIClient api = Client(server.URL("/v1"));
  auto res = api.Get("/x", builder, &reader);
  EXPECT_TRUE(res.Err.is<InvalidSSLCert>());
  EXPECT_EQ(res.Err.text(),
            "Received invalid SSL certificate from the proxy " + proxy.HostPort() + " - unknown authority");
}

TEST_F(APIClientTest, OverallTimeLimit) {
  HttpServer server;
  // The reply is held for 1.5 seconds against a limit of 1, so the limit runs out first.
  server.Enqueue(Reply{200, {}, "{}", "application/json", false, std::chrono::milliseconds(1500)});
  context.Timeout = 1;
  APIClient api = Client(server.URL("/v1"));
  auto res = api.Get("/slow", builder, &reader);
  EXPECT_EQ(res.Err.text(), "context deadline exceeded");
  EXPECT_EQ(reader.reads, 0);
  EXPECT_EQ(server.RequestCount(), 1u);  // a time limit that ran out is not retried
}

TEST(GetTimeoutTest, EnvironmentOverridesTheSession) {
  FakeContext context;
  context.Timeout = 12;
  const struct {
    std::optional<std::string> current;
    std::optional<std::string> older;
    long long want;
  } cases[] = {
      {std::nullopt, std::nullopt, 12},
      {"30", "7", 30},
      {"+45", std::nullopt, 45},
      {"0", std::nullopt, 0},
      {"-5", std::nullopt, 0},  // no limit either way
      {"abc", "7", 12},         // the older name is read only when the current one is unset or empty
      {"", "7", 7},
      {std::nullopt, "7", 7},
      {std::nullopt, "abc", 12},
      {" 5", std::nullopt, 12},
      {"5s", std::nullopt, 12},
      {"+-5", std::nullopt, 12},
      {"+", std::nullopt, 12},
      {"99999999999999999999", std::nullopt, std::numeric_limits<long long>::max()},  // beyond any clock
  };
  // Text that isn't a whole number falls back to the session's 12, even if the older variable
  // holds a good value: abc with 7 gives 12, but an empty string with 7 gives 7. A negative number
  // becomes 0, and one too large is cut to the largest value.
  for (const auto& c : cases) {
    ScopedEnv env({{"KAVEXCLOUD_HTTP_TIMEOUT", c.current}, {"LUMORA_HTTP_TIMEOUT", c.older}});
    EXPECT_EQ(getTimeout(context).count(), c.want)
        << c.current.value_or("(unset)") << " / " << c.older.value_or("(unset)");
  }
}

TEST(GetTimeoutTest, ZeroOrLessMeansNoLimit) {
  FakeContext context;
  // In the client 0 stands for no limit, and besides zero and negative values the very large ones
  // end there too, although getTimeout itself returns the largest value for the last one.
  for (const char* value : {"0", "-1", "99999999999", "922337203685", "9223372036854775807", "99999999999999999999"}) {
    ScopedEnv env({{"KAVEXCLOUD_HTTP_TIMEOUT", std::string(value)}});
    EXPECT_EQ(newHTTPClient(context)->Timeout().count(), 0) << value;
  }
  ScopedEnv env({{"KAVEXCLOUD_HTTP_TIMEOUT", std::string("+45")}});
  EXPECT_EQ(newHTTPClient(context)->Timeout(), std::chrono::seconds(45));
}

TEST_F(APIClientTest, ProxyFromTheEnvironment) {
  test::ForwardProxy proxy;
  ASSERT_TRUE(proxy.Running());
  HttpServer server;
  APIClient api = Client(server.URL("/v1"));
  {
    // The client was created before the variable was set, so the proxy is looked up at the time of
    // the exchange.
    ScopedEnv set({{"HTTP_PROXY", proxy.URL()}});
    ASSERT_FALSE(api.Get("/x", builder, &reader).Err);
    EXPECT_TRUE(server.LastRequest().HasHeader("Via"));  // tinyproxy marks what it forwards
  }
  {
    ScopedEnv set({{"HTTP_PROXY", proxy.URL()}, {"NO_PROXY", "127.0.0.1"}});
    ASSERT_FALSE(api.Get("/x", builder, &reader).Err);
    EXPECT_FALSE(server.LastRequest().HasHeader("Via"));
  }
}

TEST_F(APIClientTest, EveryExchangeIsTracedWithTheTokenMasked) {
  HttpServer server;
  server.Enqueue(Reply::Json(401, "{}"));
  server.Enqueue(Reply::Json(200, R"({"id":"traced"})"));
  context.Refresh = [] { return util::Result<std::string>("Bearer new-token"); };
  std::ostringstream out;
  auto previous = kit::trace::SetLogger(std::make_shared<kit::trace::StreamLogger>(out));
  APIClient api = Client(server.URL("/v1"));
  auto res = api.Get("/velora_gateways", builder, &reader);
  // The logger is shared by the process and writes to a local stream, so it is put back before the
  // assertions, which may leave the test early.
  kit::trace::SetLogger(previous);

  ASSERT_FALSE(res.Err) << res.Err.text();
  const std::string trace = out.str();
  auto count = [&](std::string_view word) {
    std::size_t n = 0;
    for (auto at = trace.find(word); at != std::string::npos; at = trace.find(word, at + 1)) ++n;
    return n;
  };
  // Two of each: the 401 and the repeat after the refresh are traced separately.
  EXPECT_EQ(count("REQUEST:"), 2u) << trace;
  EXPECT_EQ(count("RESPONSE:"), 2u) << trace;
  EXPECT_NE(trace.find("GET /v1/velora_gateways?version=2020-03-31 HTTP/1.1"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"({"id":"traced"})"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("old-token"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("new-token"), std::string::npos) << trace;
}

}  // namespace
}  // namespace vg::client
