#include "kit/trace/sanitize.hpp"

#include <gtest/gtest.h>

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
      {"authorization: lower case is not a header name here\n", "authorization: lower case is not a header name here\n"},
      {"  Authorization: not at line start", "  Authorization: not at line start"},
      // Form and query values.
      {"/v1/x?apikey=k3y&limit=50&version=1", "/v1/x?apikey=[PRIVATE DATA HIDDEN]&limit=50&version=1"},
      {"grant_type=refresh_token&refresh_token=abc&PASSWORD=Secret",
       "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&PASSWORD=[PRIVATE DATA HIDDEN]"},
      {"passcode=1234", "passcode=[PRIVATE DATA HIDDEN]"},
      // JSON members.
      {R"({"access_token":"a.b.c","refresh_token_expiry":123,"token_type":"Bearer","n":1})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]","refresh_token_expiry":123,"token_type":"Bearer","n":1})"},
      {R"({"Password": "p w", "apiKey":"k"})", R"({"Password":"[PRIVATE DATA HIDDEN]", "apiKey":"[PRIVATE DATA HIDDEN]"})"},
      // The whole string is masked, whatever it holds.
      {R"({"password":"a,b\",c","n":1})", R"({"password":"[PRIVATE DATA HIDDEN]","n":1})"},
      {R"({"token":"x\\","name":"a, b"})", R"({"token":"[PRIVATE DATA HIDDEN]","name":"a, b"})"},
      {R"(x "token":"ab\")", R"(x "token":"[PRIVATE DATA HIDDEN]")"},
      // Around text that is no JSON, the mask still runs on to the last quote before the next comma.
      {R"("token":"a"access_token":"s" x)", R"("token":"[PRIVATE DATA HIDDEN]" x)"},
      // A stray byte does not end a masked value early.
      {"Authorization: Bearer ab\xff" "cd\r\n", "Authorization: [PRIVATE DATA HIDDEN]\n"},
      {"nothing secret", "nothing secret"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sanitize(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vg::kit::trace
