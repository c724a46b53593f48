/*
 * Starts a simulator process in each test and checks how it issues, refreshes, expires and refuses
 * tokens. Service calls go through the fixture's Api, which presents access_, so a test changes
 * its credential by assigning that field, while refresh_ is put into refresh grants by hand.
 * Expiry is forced through an admin request or a zero lifetime, not by waiting. Api is built
 * before such an admin request, because the token must exist to be expired.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "util/base64.hpp"
#include "sim_fixture.hpp"

namespace vg::test::tools {
namespace {

// Cuts out and decodes the middle piece of a token without checking its signature. For "aa.bbb.cc"
// the dots are at 2 and 6, so the piece starts at 3 and is 6 - 2 - 1 = 3 long. A payload that
// fails to decode gives an empty object, since value() is read only on success.
nlohmann::json ClaimsOf(const std::string& token) {
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  EXPECT_NE(second, std::string::npos);
  EXPECT_EQ(token.find('.', second + 1), std::string::npos) << "three pieces";
  const auto payload = vg::util::Base64Decode(token.substr(first + 1, second - first - 1), vg::util::kBase64RawUrl);
  EXPECT_TRUE(payload.ok()) << "base64url without padding";
  return payload.ok() ? nlohmann::json::parse(payload.value()) : nlohmann::json::object();
}

TEST(SimIdentity, PasswordGrantMintsATokenPairWithTheClaimsTheHostReads) {
  SimProcess sim;
  ASSERT_TRUE(sim.ready());
  Api api(sim, "");
  const Reply r = api.Token("grant_type=password&username=user%40example.com&response_type=cloud_iam");
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["token_type"], "Bearer");
  EXPECT_FALSE(r.body["refresh_token"].get<std::string>().empty());
  ASSERT_TRUE(r.body["expiration"].is_number_integer());

  const auto claims = ClaimsOf(r.body["access_token"]);
  EXPECT_EQ(claims["email"], kUser);
  EXPECT_EQ(claims["account"]["bss"], kUserAccount);
  EXPECT_EQ(claims["account"]["name"], "Sim Account");
  EXPECT_TRUE(claims["iam_id"].is_string());
  // Both ends of the lifetime come from the token, so the hour of 3600 seconds is exact however
  // slowly the test runs.
  EXPECT_EQ(claims["exp"].get<long>() - claims["iat"].get<long>(), 3600);
  EXPECT_EQ(claims["exp"], r.body["expiration"]);
}

TEST(SimIdentity, RefusalsUseTheIdentityServicesErrorCodes) {
  SimProcess sim;
  Api api(sim);
  // Every refusal in the table has status 400, so the code is what tells them apart. A missing
  // refresh token and an unknown one share a code, and a password grant that loses its username
  // shares the one for a missing grant_type.
  struct Case {
    std::string form;
    int status;
    std::string code;
  } cases[] = {
      {"grant_type=password&username=nobody%40example.com", 400, "LXNIM0602E"},
      {"grant_type=refresh_token&refresh_token=not-a-token", 400, "LXNIM0407E"},
      {"grant_type=refresh_token", 400, "LXNIM0407E"},
      {"grant_type=client_credentials", 400, "LXNIM0111E"},
      {"username=user%40example.com", 400, "LXNIM0109E"},
      // A pair that is no valid form encoding counts as not sent.
      {"grant_type=password&username=user%4", 400, "LXNIM0109E"},
      {"grant_type=password&username=user%zz", 400, "LXNIM0109E"},
  };
  for (const auto& c : cases) {
    const Reply r = api.Token(c.form);
    EXPECT_EQ(r.status, c.status) << c.form;
    EXPECT_EQ(r.body.value("errorCode", ""), c.code) << c.form << ": " << r.raw;
    EXPECT_FALSE(r.body.value("errorMessage", "").empty()) << c.form;
  }

  // A bare client sends a known user's form with nothing but its content type, and the refusal has
  // a code that no row above uses.
  httplib::Client raw("127.0.0.1", sim.http_port());
  const Reply no_client = ToReply(raw.Post("/identity/token", "grant_type=password&username=user%40example.com",
                                           "application/x-www-form-urlencoded"));
  EXPECT_EQ(no_client.status, 400);
  EXPECT_EQ(no_client.body.value("errorCode", ""), "LXNIM0101E");
}

TEST(SimIdentity, ExpiredAccessTokenIs401UntilARefreshGrantReplacesIt) {
  SimProcess sim;
  Api api(sim);
  ASSERT_EQ(api.Get("/velora_gateways").status, 200);

  ASSERT_EQ(api.Admin("POST", "/expire-tokens").status, 204);
  const Reply expired = api.Get("/velora_gateways");
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.body["errors"][0]["code"], "not_authorized");
  EXPECT_FALSE(expired.body.value("trace", "").empty());

  const Reply refreshed =
      api.Token("grant_type=refresh_token&refresh_token=" + api.refresh_ + "&response_type=cloud_iam");
  ASSERT_EQ(refreshed.status, 200) << refreshed.raw;
  EXPECT_NE(refreshed.body["refresh_token"], api.refresh_);
  // Only access_ is replaced. refresh_ keeps the old token, which the last call presents a second
  // time.
  api.access_ = refreshed.body["access_token"];
  EXPECT_EQ(api.Get("/velora_gateways").status, 200);
  // The presented refresh token is not used up: another process sharing the session may refresh too.
  EXPECT_EQ(api.Token("grant_type=refresh_token&refresh_token=" + api.refresh_).status, 200);
}

// What `curl -X POST URL` sends: no body and no Content-Length. Without a length there is no body,
// so the answer comes at once rather than when the connection closes.
TEST(SimIdentity, ExpireTokensTakesARequestWithoutBodyOrLength) {
  SimProcess sim;
  Api api(sim);
  // The request is written by hand because an HTTP client may add a Content-Length of its own.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(sim.http_port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // A server that waits for a body makes read fail after two seconds instead of hanging the test.
  const timeval two_seconds{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &two_seconds, sizeof two_seconds);
  const std::string request = "POST /__sim/expire-tokens HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";
  ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  char buffer[256] = {};
  // The last byte stays zero, so the buffer can be printed as a C string.
  const ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  ASSERT_GT(n, 0) << "no answer while the connection stayed open";
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)).rfind("HTTP/1.1 204", 0), 0u) << buffer;
  EXPECT_EQ(api.Get("/velora_gateways").status, 401) << "the tokens expired";
}

TEST(SimIdentity, ExpiredRefreshTokenAnswersItsOwnCode) {
  SimProcess sim;
  Api api(sim);
  // Without refresh=true the refresh token stays usable. With it the token is known but too old,
  // which has a different code from the LXNIM0407E of an unknown one.
  ASSERT_EQ(api.Admin("POST", "/expire-tokens?refresh=true").status, 204);
  const Reply r = api.Token("grant_type=refresh_token&refresh_token=" + api.refresh_);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.body.value("errorCode", ""), "LXNIM0408E");
}

TEST(SimIdentity, AccessTokenLifetimeIsAnOption) {
  SimProcess sim({"--http-port", "0", "--access-token-ttl", "0"});
  Api api(sim);
  EXPECT_EQ(api.Get("/velora_gateways").status, 401) << "a token that lives 0 seconds is expired at once";
}

TEST(SimIdentity, RequestsWithoutAGoodBearerTokenAre401) {
  SimProcess sim;
  Api api(sim);
  const std::string good = api.access_;
  // No token, text without a token's shape, and a real token whose end is altered while its claims
  // stay as they were.
  for (const std::string& token : {std::string(), std::string("garbage"), good.substr(0, good.size() - 2) + "xx"}) {
    api.access_ = token;
    const Reply r = api.Get("/locations");
    EXPECT_EQ(r.status, 401) << token;
    EXPECT_EQ(r.body["errors"][0]["target"]["type"], "header");
  }
  // A token minted by another simulator (another signing key) is refused too.
  SimProcess other;
  Api stranger(other);
  api.access_ = stranger.access_;
  EXPECT_EQ(api.Get("/locations").status, 401);
}

}  // namespace
}  // namespace vg::test::tools
