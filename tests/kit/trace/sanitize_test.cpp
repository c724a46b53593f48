#include "kit/trace/sanitize.hpp"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "kit/trace/secrets.hpp"

namespace vg::kit::trace {
namespace {

TEST(Sanitize, MasksSecrets) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      // Header lines: the carriage return goes with the value.
      {"GET / HTTP/1.1\r\nAuthorization: Bearer abc.def\r\nAccept: */*\r\n",
       "GET / HTTP/1.1\r\nAuthorization: [PRIVATE DATA HIDDEN]\nAccept: */*\r\n"},
      {"X-Auth-Refresh-Token: r1\r\nX-Authorization: y\r\n",
       "X-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]\nX-Authorization: [PRIVATE DATA HIDDEN]\n"},
      {"authorization: lower case is not a header name here\n",
       "authorization: lower case is not a header name here\n"},
      {"  Authorization: not at line start", "  Authorization: not at line start"},
      {"Cookie: sid=1; theme=dark\r\nSet-Cookie: sid=2; HttpOnly\r\nX-Api-Key: k\r\nX-Cookie: kept\r\n",
       "Cookie: [PRIVATE DATA HIDDEN]\nSet-Cookie: [PRIVATE DATA HIDDEN]\nX-Api-Key: [PRIVATE DATA HIDDEN]\n"
       "X-Cookie: kept\r\n"},
      // Form and query values.
      {"/v1/x?apikey=k3y&limit=50&version=1", "/v1/x?apikey=[PRIVATE DATA HIDDEN]&limit=50&version=1"},
      {"grant_type=refresh_token&refresh_token=abc&PASSWORD=Secret",
       "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&PASSWORD=[PRIVATE DATA HIDDEN]"},
      {"passcode=1234", "passcode=[PRIVATE DATA HIDDEN]"},
      {"client_id=c&client_secret=s3&api_key=k",
       "client_id=c&client_secret=[PRIVATE DATA HIDDEN]&api_key=[PRIVATE DATA HIDDEN]"},
      // JSON members.
      {R"({"access_token":"a.b.c","refresh_token_expiry":123,"token_type":"Bearer","n":1})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]","refresh_token_expiry":123,"token_type":"Bearer","n":1})"},
      {R"({"Password": "p w", "apiKey":"k"})",
       R"({"Password":"[PRIVATE DATA HIDDEN]", "apiKey":"[PRIVATE DATA HIDDEN]"})"},
      // Blanks before the colon too, and the names that hold secrets without saying token or password.
      {"{\"access_token\" : \"a\",\n \"refresh_token\"\t:\"r\"}",
       "{\"access_token\":\"[PRIVATE DATA HIDDEN]\",\n \"refresh_token\":\"[PRIVATE DATA HIDDEN]\"}"},
      {R"({"client_secret":"c","api_key":"k","APIKEY":"K","passcode":"p","secret" :"s","secret_expiry":"1"})",
       R"({"client_secret":"[PRIVATE DATA HIDDEN]","api_key":"[PRIVATE DATA HIDDEN]","APIKEY":"[PRIVATE DATA HIDDEN]",)"
       R"("passcode":"[PRIVATE DATA HIDDEN]","secret":"[PRIVATE DATA HIDDEN]","secret_expiry":"1"})"},
      // The whole string is masked, whatever it holds.
      {R"({"password":"a,b\",c","n":1})", R"({"password":"[PRIVATE DATA HIDDEN]","n":1})"},
      {R"({"token":"x\\","name":"a, b"})", R"({"token":"[PRIVATE DATA HIDDEN]","name":"a, b"})"},
      {R"(x "token":"ab\")", R"(x "token":"[PRIVATE DATA HIDDEN]")"},
      // Around text that is no JSON, the mask still runs on to the last quote before the next comma.
      {R"("token":"a"access_token":"s" x)", R"("token":"[PRIVATE DATA HIDDEN]" x)"},
      // A stray byte does not end a masked value early.
      {"Authorization: Bearer ab\xff"
       "cd\r\n",
       "Authorization: [PRIVATE DATA HIDDEN]\n"},
      // A member named authorization in any case, and secret names written with escapes.
      {R"({"authorization":"Bearer t1","AUTHORIZATION" : "x","authorization_url":"u"})",
       R"({"authorization":"[PRIVATE DATA HIDDEN]","AUTHORIZATION":"[PRIVATE DATA HIDDEN]","authorization_url":"u"})"},
      {R"({"refresh_\u0074oken":"r1","\u0070assword":"p","n\u0061me":"kept","tok\u0065n_type":"Bearer"})",
       R"({"refresh_\u0074oken":"[PRIVATE DATA HIDDEN]","\u0070assword":"[PRIVATE DATA HIDDEN]","n\u0061me":"kept",)"
       R"("tok\u0065n_type":"Bearer"})"},
      {"nothing secret", "nothing secret"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.out) << c.in;
}

// The session's own secrets are masked by value wherever they stand; a value too short to be told
// from ordinary text only in its forms in context.
TEST(Sanitize, MasksTheSessionsSecretsByValue) {
  ClearSecretsForTesting();
  setenv("HTTPS_PROXY", "http://alice:s3cr3t:p@ss@proxy:3128", 1);
  setenv("http_proxy", "http://bob:pw@proxy:3128", 1);
  AddToken("Bearer eyJhbGciOi.eyJzdWIi.c2ln");
  AddToken("refresh-secret-1");
  AddClientCredentials("kc", "kc");
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"upstream said: Authorization was Bearer eyJhbGciOi.eyJzdWIi.c2ln!",
       "upstream said: Authorization was Bearer [PRIVATE DATA HIDDEN]!"},
      {"echo refresh-secret-1 and eyJhbGciOi.eyJzdWIi.c2ln", "echo [PRIVATE DATA HIDDEN] and [PRIVATE DATA HIDDEN]"},
      {"refused Basic a2M6a2M= (a2M6a2M=)", "refused Basic [PRIVATE DATA HIDDEN] ([PRIVATE DATA HIDDEN])"},
      {"Unsupported proxy syntax in 'http://alice:s3cr3t:p@ss@proxy:3128'",
       "Unsupported proxy syntax in 'http://alice:[PRIVATE DATA HIDDEN]@proxy:3128'"},
      {"password s3cr3t:p alone", "password [PRIVATE DATA HIDDEN] alone"},
      {"via http://bob:pw@proxy:3128, pw kept", "via http://bob:[PRIVATE DATA HIDDEN]@proxy:3128, pw kept"},
      {"kc stays: too short", "kc stays: too short"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskSecrets(c.in), c.out) << c.in;
    EXPECT_EQ(Sanitize(c.in), c.out) << c.in;
  }
  unsetenv("HTTPS_PROXY");
  unsetenv("http_proxy");
  ClearSecretsForTesting();
}

}  // namespace
}  // namespace vg::kit::trace
