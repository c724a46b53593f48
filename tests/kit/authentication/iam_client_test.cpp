/*
 * Runs the IAM client against a small HTTP server and checks both sides of each exchange. A test
 * queues a reply first, then calls the client, then looks at the returned value or error and at
 * the request the server recorded. Replies have to be queued before the call that consumes them.
 * The last test needs no server: it reads the default configuration under controlled environment
 * variables.
 */
#include "kit/authentication/iam/client.hpp"

#include <gtest/gtest.h>

#include "kit/authentication/errors.hpp"
#include "support/http_server.hpp"

namespace vg::kit::authentication::iam {
namespace {

using test::Reply;

class IAMClientTest : public ::testing::Test {
 protected:
  // The server's own URL is the IAM endpoint, so with an empty token_endpoint a grant goes to
  // /identity/token below it. A non-empty one is used as the complete address instead.
  Client MakeClient(std::string token_endpoint = "") {
    return Client(Config{server_.URL(), std::move(token_endpoint), "kc", "secret", "cf", ""}, rest::NewClient());
  }

  // GoogleTest builds a new fixture object for each test, so queued replies, recorded requests and
  // the request count start afresh every time.
  test::HttpServer server_;
};

TEST_F(IAMClientTest, RefreshGrantIsAFormWithBasicCredentials) {
  // The reply also carries members that no check reads, such as "extra"; they must not make
  // decoding fail.
  server_.Enqueue(Reply::Json(200, R"({"access_token":"a.b.c","refresh_token":"r2","token_type":"Bearer",
    "scope":"openid","expiration":1700000000,"ims_user_id":12,"extra":true})"));

  // The plus, the space and the ampersand each mean something in a form body, so this token shows
  // that values are escaped: "r+1 &" must arrive as r%2B1+%26. Unescaped, the ampersand would end
  // the parameter early.
  const auto token = MakeClient().GetToken(RefreshTokenRequest("r+1 &"));
  ASSERT_TRUE(token.ok()) << token.error().text();
  EXPECT_EQ(token->AccessToken, "a.b.c");
  EXPECT_EQ(token->RefreshToken, "r2");
  EXPECT_EQ(token->TokenType, "Bearer");
  EXPECT_EQ(token->IMSUserID, 12);
  EXPECT_EQ(token->Expiry.UnixSeconds(), 1700000000);

  const auto request = server_.LastRequest();
  EXPECT_EQ(request.Method, "POST");
  EXPECT_EQ(request.Target, "/identity/token");
  // The comparison is on the exact text, so it also fixes the order of the parameters, which is by
  // name.
  EXPECT_EQ(request.Body, "grant_type=refresh_token&refresh_token=r%2B1+%26&response_type=cloud_iam");
  // Basic credentials are the client's id and secret from MakeClient, joined by a colon and
  // Base64-encoded. They travel in this header and not in the form.
  EXPECT_EQ(request.Header("Authorization"), "Basic a2M6c2VjcmV0");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.Header("Accept"), "application/json");
}

TEST_F(IAMClientTest, UAAResponseTypeAddsTheCloudFoundryClientAndTheTokenEndpointWins) {
  server_.Enqueue(Reply::Json(200, R"({"access_token":"x"})"));
  // The option runs while the request is being built. Two response types become one parameter
  // joined by a comma, which the form encodes as %2C. Having "uaa" among them brings in the
  // uaa_client_id and uaa_client_secret parameters, the latter being sent even though its value is
  // empty.
  const auto request = RefreshTokenRequest("r", {[](TokenRequest& r) { r.SetResponseType({"cloud_iam", "uaa"}); }});
  ASSERT_TRUE(MakeClient(server_.URL("/other/token")).GetToken(request).ok());
  EXPECT_EQ(server_.LastRequest().Target, "/other/token");
  EXPECT_EQ(
      server_.LastRequest().Body,
      "grant_type=refresh_token&refresh_token=r&response_type=cloud_iam%2Cuaa&uaa_client_id=cf&uaa_client_secret=");
}

TEST_F(IAMClientTest, RefusalsAreClassifiedByTheirCode) {
  struct Case {
    int status;
    std::string body;
    // The error type is a template argument of is<>, so a table row can only carry it wrapped in a
    // function.
    std::function<bool(const util::Error&)> is_type;
    std::string text;
  };
  // A body with a string errorCode becomes a typed error, and a code without a type of its own
  // becomes ServerError with status, code and message. Without a usable code the REST error stays,
  // with the raw body in its text. For the invalid token, errorDetails replaces errorMessage
  // unless it is empty: the first row yields "token expired", the second "details win".
  const Case cases[] = {
      {400, R"({"errorCode":"LXNIM0407E","errorMessage":"token expired","errorDetails":""})",
       [](const util::Error& e) { return e.is<InvalidTokenError>(); }, "Invalid token: token expired"},
      {400, R"({"errorCode":"LXNIM0407E","errorMessage":"m","errorDetails":"details win"})",
       [](const util::Error& e) { return e.is<InvalidTokenError>(); }, "Invalid token: details win"},
      {400, R"({"errorCode":"LXNIM0408E","errorMessage":"refresh token expired"})",
       [](const util::Error& e) { return e.is<RefreshTokenExpiryError>(); }, "refresh token expired"},
      {400, R"({"errorCode":"LXNIM0400E","errorMessage":"m","requirements":{"code":"R1","error":"denied"}})",
       [](const util::Error& e) { return e.is<ExternalAuthenticationError>(); },
       "External authentication failed. Error code: R1, message: denied"},
      {400, R"({"errorCode":"LXNIM0999E","errorMessage":"strange"})",
       [](const util::Error& e) { return e.is<ServerError>(); },
       "Remote server error. Status code: 400, error code: LXNIM0999E, message: strange"},
      {401, R"({"errorMessage":"no code"})", [](const util::Error& e) { return e.is<rest::ErrorResponse>(); },
       R"(Error response from server. Status code: 401; message: {"errorMessage":"no code"})"},
      {500, "<html>down</html>", [](const util::Error& e) { return e.is<rest::ErrorResponse>(); },
       "Error response from server. Status code: 500; message: <html>down</html>"},
      // A member of the wrong type: the body is not an APIError, so the REST error stays.
      {400, R"({"errorCode":7})", [](const util::Error& e) { return e.is<rest::ErrorResponse>(); },
       R"(Error response from server. Status code: 400; message: {"errorCode":7})"},
  };
  const Client client = MakeClient();
  for (const auto& c : cases) {
    server_.Enqueue(Reply::Json(c.status, c.body));
    const auto token = client.GetToken(RefreshTokenRequest("r"));
    // error() is read below, so a token that unexpectedly succeeds has to end the test here.
    ASSERT_FALSE(token.ok()) << c.body;
    EXPECT_TRUE(c.is_type(token.error())) << c.body;
    EXPECT_EQ(token.error().text(), c.text);
  }
  // One request per case proves that no refusal is retried, not even the 500.
  EXPECT_EQ(server_.RequestCount(), std::size(cases));
}

TEST_F(IAMClientTest, UndecodableAnswersAreErrors) {
  const Client client = MakeClient();
  // An expiration that is not a whole number spoils the entire answer, although the access token
  // beside it is readable. Both a string and the fraction 1.5 are refused.
  server_.Enqueue(Reply::Json(200, R"({"access_token":"x","expiration":"tomorrow"})"));
  EXPECT_FALSE(client.GetToken(RefreshTokenRequest("r")).ok());
  server_.Enqueue(Reply::Json(200, R"({"access_token":"x","expiration":1.5})"));
  EXPECT_FALSE(client.GetToken(RefreshTokenRequest("r")).ok());
  // A 200 without a body has its own error type, so callers can tell it from a body that fails to
  // decode.
  server_.Enqueue(Reply::Empty(200));
  const auto empty = client.GetToken(RefreshTokenRequest("r"));
  ASSERT_FALSE(empty.ok());
  EXPECT_TRUE(empty.error().is<rest::EmptyResponseBodyError>());

  // A success that carries no token is no success.
  const struct {
    const char* body;
    const char* error;
  } no_token[] = {
      {"{}", "the answer holds no access token"},
      {R"({"access_token":"","refresh_token":"r2","token_type":"Bearer"})", "the answer holds no access token"},
      {R"({"refresh_token":"r2","token_type":"Bearer"})", "the answer holds no access token"},
      {"null", "cannot decode the answer: it is not a JSON object"},
      {R"(["access_token","a"])", "cannot decode the answer: it is not a JSON object"},
      {R"("a.b.c")", "cannot decode the answer: it is not a JSON object"},
  };
  // Two failures are kept apart: an object whose token is absent or empty, and valid JSON that is
  // no object at all, such as null, an array or a bare string. A refresh token alone does not
  // rescue an answer.
  for (const auto& c : no_token) {
    server_.Enqueue(Reply::Json(200, c.body));
    const auto token = client.GetToken(RefreshTokenRequest("r"));
    ASSERT_FALSE(token.ok()) << c.body;
    EXPECT_EQ(token.error().text(), c.error) << c.body;
  }
}

TEST_F(IAMClientTest, EndpointDiscoveryAndPhoneFactor) {
  const Client client = MakeClient();
  server_.Enqueue(Reply::Json(200, R"({"authorization_endpoint":"https://a","token_endpoint":"https://t",
    "passcode_endpoint":"https://p"})"));
  const auto endpoint = client.GetEndpoint();
  ASSERT_TRUE(endpoint.ok()) << endpoint.error().text();
  EXPECT_EQ(server_.LastRequest().Method, "GET");
  EXPECT_EQ(server_.LastRequest().Target, "/identity/.well-known/openid-configuration");
  EXPECT_EQ(endpoint->AuthorizationEndpoint, "https://a");
  EXPECT_EQ(endpoint->TokenEndpoint, "https://t");
  EXPECT_EQ(endpoint->PasscodeEndpoint, "https://p");

  server_.Enqueue(Reply::Json(200, R"({"authenticationToken":"2fa"})"));
  // Built directly, the request has no response type, which is why the form below holds an empty
  // response_type instead of leaving it out.
  TokenRequest request("password");
  request.SetTokenParam("username", "u");
  // This call posts the same kind of form as a token grant, but to another path, and returns just
  // the authenticationToken string.
  const auto factor = client.InitiateIMSPhoneFactor(request);
  ASSERT_TRUE(factor.ok()) << factor.error().text();
  EXPECT_EQ(*factor, "2fa");
  EXPECT_EQ(server_.LastRequest().Target, "/identity/initiate_ims_2fa");
  EXPECT_EQ(server_.LastRequest().Body, "grant_type=password&response_type=&username=u");
}

TEST(IAMDefaultConfig, CredentialsAreSettingsWithPublicDefaults) {
  {
    // Both variables are cleared so that settings of the machine running the tests cannot hide the
    // defaults. The inner block ends this object's life before the next one sets the same names.
    test::ScopedEnv env({{"KAVEXCLOUD_IAM_CLIENT_ID", std::nullopt}, {"KAVEXCLOUD_IAM_CLIENT_SECRET", std::nullopt}});
    const Config config = DefaultConfig();
    EXPECT_EQ(config.ClientID, "kc");
    EXPECT_EQ(config.ClientSecret, "kc");
    EXPECT_EQ(config.UAAClientID, "cf");
    EXPECT_EQ(config.UAAClientSecret, "");
    EXPECT_EQ(config.TokenEndpoint, "");
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the host open.
    EXPECT_EQ(config.IAMEndpoint.rfind("https://iam.", 0), 0u);
  }
  test::ScopedEnv env({{"KAVEXCLOUD_IAM_CLIENT_ID", "mine"}, {"KAVEXCLOUD_IAM_CLIENT_SECRET", "s3"}});
  // DefaultConfig already ran once above with other results, so this also shows that the
  // environment is read on each call and not remembered.
  EXPECT_EQ(DefaultConfig().ClientID, "mine");
  EXPECT_EQ(DefaultConfig().ClientSecret, "s3");
}

}  // namespace
}  // namespace vg::kit::authentication::iam
