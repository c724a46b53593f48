/*
 * Checks the exchange of a refresh token for a new token pair, against a local HTTP server that
 * plays the identity service. A test stores the server's address in the configuration or a
 * variable, queues the reply, and then calls the refresh. Afterwards it looks at the result, the
 * request the server received, the tokens in the context and the file on disk. A success updates
 * the stored pair, while refusals and errors found before sending leave it alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "context_fixture.hpp"
#include "kit/authentication/errors.hpp"
#include "kit/lenient_record.hpp"

namespace vg::kit::plugin {
namespace {

using test::Reply;
using testing::ContextTest;

// Every test has its own server, so the request counts start from zero.
class RefreshTest : public ContextTest {
 protected:
  test::HttpServer iam_;
};

kit::Json Parse(const std::string& text) { return kit::ParseJson(text).value(); }

TEST_F(RefreshTest, NewTokenPairIsStoredAndEveryOtherKeyKept) {
  // The server picks its address at run time, so the configuration text has to be put together
  // around it. The unknown FutureKey and the old SDKVersion are there to show that a token write
  // does not drop or restamp them.
  const std::string original = R"({
  "IAMEndpoint": ")" + iam_.URL() +
                               R"(",
  "IAMToken": "Bearer old",
  "IAMRefreshToken": "old-refresh",
  "Region": "<eu-de>",
  "SDKVersion": "0.4.0",
  "FutureKey": {"z": 1, "a": [2.5, null]}
})";
  auto& context = Open(original);
  // The reply has to be queued before the refresh, which does not return until it is answered.
  iam_.Enqueue(Reply::Json(200, R"({"access_token":"new.tok.en","refresh_token":"new-refresh",
    "token_type":"Bearer","expiration":1700000000})"));

  const auto token = context.RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().text();
  // The stored token is the type, a space and the access token, ready to use as an Authorization
  // header.
  EXPECT_EQ(*token, "Bearer new.tok.en");
  EXPECT_EQ(context.IAMToken(), "Bearer new.tok.en");
  EXPECT_EQ(context.IAMRefreshToken(), "new-refresh");

  const auto request = iam_.LastRequest();
  EXPECT_EQ(request.Method, "POST");
  EXPECT_EQ(request.Target, "/identity/token");
  EXPECT_EQ(request.Body, "grant_type=refresh_token&refresh_token=old-refresh&response_type=cloud_iam");
  EXPECT_EQ(request.Header("Authorization").rfind("Basic ", 0), 0u);

  const std::string saved = test::ReadFile(MainFile());
  // The expected file is derived from the starting text with two keys changed, so a lost or
  // altered key makes the comparison fail.
  auto want = Parse(original);
  want["IAMToken"] = "Bearer new.tok.en";
  want["IAMRefreshToken"] = "new-refresh";
  // Token writes keep every key and the stamp, sort the keys and escape as the host does.
  EXPECT_EQ(saved, util::WriteJson(kit::SortedKeys(want), 2));
  EXPECT_NE(saved.find(R"("Region": "\u003ceu-de\u003e")"), std::string::npos);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RefreshTest, AnswerWithoutATokenTypeStoresABearerToken) {
  auto& context = Open(R"({"IAMEndpoint": ")" + iam_.URL() + R"(", "IAMRefreshToken": "r"})");
  // An empty type would otherwise leave a token that starts with a space.
  iam_.Enqueue(Reply::Json(200, R"({"access_token":"new.tok.en","refresh_token":"r2","token_type":""})"));
  const auto token = context.RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().text();
  EXPECT_EQ(*token, "Bearer new.tok.en");
  EXPECT_EQ(context.IAMToken(), "Bearer new.tok.en");
}

TEST_F(RefreshTest, RefusedRefreshStoresNothing) {
  const std::string original = R"({"IAMEndpoint": ")" + iam_.URL() + R"(", "IAMRefreshToken": "r"})";
  auto& context = Open(original);
  iam_.Enqueue(Reply::Json(400, R"({"errorCode":"LXNIM0407E","errorMessage":"Refresh token is invalid",
    "errorDetails":""})"));

  const auto token = context.RefreshIAMToken();
  ASSERT_FALSE(token.ok());
  EXPECT_TRUE(token.error().is<authentication::InvalidTokenError>());
  EXPECT_EQ(token.error().text(), "Invalid token: Refresh token is invalid");
  // Comparing with the exact starting text shows that the file was not even rewritten: a save
  // would have changed its layout.
  EXPECT_EQ(test::ReadFile(MainFile()), original);
  EXPECT_EQ(context.IAMRefreshToken(), "r");
}

TEST_F(RefreshTest, IAMEndpointVariableWinsOverTheStoredEndpoints) {
  // Both stored endpoints are empty, so the variable is the one possible source of an address.
  auto& context = Open(R"({"IsPrivate": true, "IAMEndpoint": "", "IAMPrivateEndpoint": "", "IAMRefreshToken": "r"})");
  // Trailing slashes as a user may type them change nothing.
  for (const char* tail : {"", "/", "//"}) {
    // The variable changes while the context stays the same, so it has to be read at each refresh.
    // With two slashes the path is still /identity/token and not ///identity/token.
    test::ScopedEnv env({{"IAM_ENDPOINT", iam_.URL(tail)}});
    iam_.Enqueue(Reply::Json(200, R"({"access_token":"a","refresh_token":"b","token_type":"Bearer"})"));
    const auto token = context.RefreshIAMToken();
    ASSERT_TRUE(token.ok()) << tail << ": " << token.error().text();
    EXPECT_EQ(iam_.LastRequest().Target, "/identity/token") << tail;
  }
  EXPECT_EQ(iam_.RequestCount(), 3u);
}

// The caller's time limit bounds the exchange with the identity service.
TEST_F(RefreshTest, RefreshEndsAtTheCallersDeadline) {
  const std::string original = R"({"IAMEndpoint": ")" + iam_.URL() + R"(", "IAMRefreshToken": "r"})";
  auto& context = Open(original);
  // The deadline is the present moment and has passed by the time the refresh starts. No reply is
  // queued, because the call must fail before anything is sent.
  const auto passed = rest::Context::Background().WithDeadline(rest::Context::Clock::now());
  const auto token = context.RefreshIAMToken(passed);
  ASSERT_FALSE(token.ok());
  EXPECT_NE(token.error().text().find("context deadline exceeded"), std::string::npos) << token.error().text();
  EXPECT_EQ(iam_.RequestCount(), 0u);
  EXPECT_EQ(test::ReadFile(MainFile()), original);
}

TEST_F(RefreshTest, PrivateSessionWithoutAPrivateEndpointSendsNothing) {
  // The public endpoint points to the running server, so a fallback to it would show up as a
  // request.
  auto& context = Open(R"({"IsPrivate": true, "IAMEndpoint": ")" + iam_.URL() +
                       R"(", "IAMPrivateEndpoint": "", "IAMRefreshToken": "r"})");
  const auto token = context.RefreshIAMToken();
  ASSERT_FALSE(token.ok());
  EXPECT_EQ(token.error().text(), "IAM endpoint is not set");
  EXPECT_EQ(iam_.RequestCount(), 0u);
}

TEST_F(RefreshTest, FailedWriteOfTheNewPairGoesToTheErrorHandler) {
  auto& context = Open(R"({"IAMEndpoint": ")" + iam_.URL() + R"(", "IAMRefreshToken": "r"})");
  // The configuration must be in memory before its file is replaced, or the refresh would have no
  // token to send.
  ASSERT_EQ(context.IAMRefreshToken(), "r");  // loaded
  // A directory in the file's place: the save cannot replace it, whatever the user's rights.
  std::filesystem::remove(MainFile());
  std::filesystem::create_directory(MainFile());
  iam_.Enqueue(Reply::Json(200, R"({"access_token":"a","refresh_token":"b","token_type":"Bearer"})"));

  // The refresh itself succeeded, so the caller gets the token although it could not be saved. The
  // service may no longer accept the old refresh token, so the context goes on with the new pair.
  EXPECT_TRUE(context.RefreshIAMToken().ok());
  // Saving the two tokens separately would report two errors and could leave a mixed pair in the
  // file.
  ASSERT_EQ(errors_.size(), 1u);  // the pair is one save
  EXPECT_EQ(context.IAMToken(), "Bearer a");
}

TEST_F(RefreshTest, CloudFoundryRefreshGoesToTheAuthorizationServer) {
  auto& context = Open("{}", R"({"ConfigVersion": 3, "Target": "https://api.cf", "APIVersion": "2",
    "AuthorizationEndpoint": ")" +
                                 iam_.URL() + R"(", "RefreshToken": "cf-r", "Other": 1})");
  iam_.Enqueue(Reply::Json(200, R"({"access_token":"u","refresh_token":"cf-r2","token_type":"bearer"})"));

  const auto token = context.CF().RefreshUAAToken();
  ASSERT_TRUE(token.ok()) << token.error().text();
  // The type is kept as the server spelled it, in lower case, unlike the Bearer filled in for an
  // empty type above.
  EXPECT_EQ(*token, "bearer u");
  EXPECT_EQ(context.CF().UAAToken(), "bearer u");
  EXPECT_EQ(context.CF().UAARefreshToken(), "cf-r2");
  EXPECT_EQ(iam_.LastRequest().Target, "/oauth/token");
  EXPECT_EQ(iam_.LastRequest().Header("Authorization"), "Basic Y2Y6");  // the public client, empty secret
  EXPECT_EQ(iam_.LastRequest().Body, "grant_type=refresh_token&refresh_token=cf-r&response_type=uaa&scope=");
  // The Cloud Foundry file also keeps keys the kit does not know.
  EXPECT_NE(test::ReadFile(dir_.Join(".cf/config.json")).find("\"Other\": 1"), std::string::npos);

  // This file has a target but neither API version nor authorization endpoint. The refusal comes
  // before any request, so the count below is still the 1 from the first half. The earlier context
  // reference is no longer valid here.
  auto& untargeted = Open("{}", R"({"ConfigVersion": 3, "Target": "https://api.cf"})");
  const auto refused = untargeted.CF().RefreshUAAToken();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(), "CloudFoundry API endpoint is not set");
  EXPECT_EQ(iam_.RequestCount(), 1u);
}

}  // namespace
}  // namespace vg::kit::plugin
