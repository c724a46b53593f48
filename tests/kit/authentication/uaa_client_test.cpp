/*
 * Checks the UAA client against a local test server: the form and headers it sends for a grant and
 * for a disconnect, and the error type it makes of a refusal. As each call takes the next reply,
 * the replies are queued just ahead of the calls.
 */
#include "kit/authentication/uaa/client.hpp"

#include <gtest/gtest.h>

#include "kit/authentication/errors.hpp"
#include "support/http_server.hpp"

namespace vg::kit::authentication::uaa {
namespace {

using test::Reply;

TEST(UAAClient, GrantCarriesAnEmptyScopeAndTheUAAResponseType) {
  test::HttpServer server;
  Config config = DefaultConfig();
  // Only the endpoint is replaced, so the client id and the empty secret sent below are the
  // defaults.
  config.UAAEndpoint = server.URL();
  const Client client(config, rest::NewClient());

  server.Enqueue(
      Reply::Json(200, R"({"access_token":"u","refresh_token":"r2","token_type":"bearer","expires_in":60})"));
  const auto token = client.ConnectToIAM("Bearer iam");
  ASSERT_TRUE(token.ok()) << token.error().text();
  EXPECT_EQ(token->AccessToken, "u");
  // The number in expires_in is taken over as it stands, with no clock time added: 60 gives 60
  // Unix seconds.
  EXPECT_EQ(token->Expiry.UnixSeconds(), 60);
  const auto request = server.LastRequest();
  EXPECT_EQ(request.Target, "/oauth/token");
  EXPECT_EQ(request.Header("Authorization"), "Basic Y2Y6");
  // The IAM token goes into the form whole, "Bearer" included, its space written as a plus.
  EXPECT_EQ(request.Body, "grant_type=iam_token&iam_token=Bearer+iam&response_type=uaa&scope=");

  server.Enqueue(Reply::Empty(200));
  // The result converts to true on an error, so false means success. An empty body is acceptable
  // here.
  EXPECT_FALSE(client.DisconnectIAM("bearer u"));
  EXPECT_EQ(server.LastRequest().Target, "/oauth/token/disconnect");
  // The given token is the complete header value and takes the place of the Basic credentials.
  EXPECT_EQ(server.LastRequest().Header("Authorization"), "bearer u");
}

TEST(UAAClient, RefusalsAreClassifiedByTheirCode) {
  test::HttpServer server;
  const Client client(Config{server.URL(), "cf", ""}, rest::NewClient());
  struct Case {
    std::string body;
    std::function<bool(const util::Error&)> is_type;
    std::string text;
  };
  // All rows are answered with 401, so the error member alone decides the type. "unauthorized" has
  // no type of its own and becomes ServerError; a body lacking the member keeps the REST error.
  const Case cases[] = {
      {R"({"error":"invalid-token","error_description":"gone"})",
       [](const util::Error& e) { return e.is<InvalidTokenError>(); }, "Invalid token: gone"},
      {R"({"error":"invalid_grant","error_description":"bad"})",
       [](const util::Error& e) { return e.is<InvalidGrantTypeError>(); }, "Invalid grant type: bad"},
      {R"({"error":"unauthorized","error_description":"no"})", [](const util::Error& e) { return e.is<ServerError>(); },
       "Remote server error. Status code: 401, error code: unauthorized, message: no"},
      {R"({"error_description":"no code"})", [](const util::Error& e) { return e.is<rest::ErrorResponse>(); },
       R"(Error response from server. Status code: 401; message: {"error_description":"no code"})"},
  };
  for (const auto& c : cases) {
    server.Enqueue(Reply::Json(401, c.body));
    const auto token = client.GetToken(RefreshTokenRequest("r"));
    ASSERT_FALSE(token.ok()) << c.body;
    EXPECT_TRUE(c.is_type(token.error())) << c.body;
    EXPECT_EQ(token.error().text(), c.text);
  }
}

}  // namespace
}  // namespace vg::kit::authentication::uaa
