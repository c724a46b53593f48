/*
 * Checks how the claims of IAM and Cloud Foundry tokens are turned into plain records. Each test
 * builds an unsigned token with Jwt, passes it to NewIAMTokenInfo or NewUAATokenInfo, and compares
 * fields or the whole record. Decoding is all or nothing: one claim of the wrong type gives an
 * empty record, not a partly filled one. The first test also changes the process's time zone,
 * because times are read in the local zone, and it has to undo that at the end.
 */
#include "kit/configuration/token_info.hpp"

#include <ctime>

#include <gtest/gtest.h>

#include "config_fixture.hpp"
#include "token_builder.hpp"

namespace vg::kit::configuration {
namespace {

using testing::Jwt;

TEST(TokenInfoTest, ReadsEveryClaimWithTheSchemeWordInFront) {
  testing::ScopedEnv env;
  // In this notation the sign counts westward, so -5:30 is a zone 5 hours 30 minutes ahead of UTC.
  env.Set("TZ", "<+0530>-5:30");
  // Makes the C library take up the changed TZ.
  tzset();
  const std::string payload = R"({"iam_id":"IBMid-1","id":"i","realmid":"r","identifier":"idf",
    "given_name":"Ada","family_name":"Lovelace","name":"Ada Lovelace","email":"ada@example.com",
    "account":{"bss":"acc1","ims":"42","valid":true},"sub":"ada@example.com","sub_type":"User",
    "iss":"https://iam.example.com","grant_type":"password","scope":"openid","exp":1600000000,
    "iat":1599996400,"unknown":{"nested":[1,2]}})";
  const IAMTokenInfo info = NewIAMTokenInfo("Bearer " + Jwt(payload));
  EXPECT_EQ(info.IAMID, "IBMid-1");
  EXPECT_EQ(info.Fullname, "Ada Lovelace");
  EXPECT_EQ(info.UserEmail, "ada@example.com");
  EXPECT_EQ(info.Accounts, (AccountsInfo{"acc1", "42", true}));
  EXPECT_EQ(info.SubjectType, "User");
  EXPECT_EQ(info.Scope, "openid");
  EXPECT_EQ(info.Expiry.UnixSeconds(), 1600000000);
  // 5 * 3600 + 30 * 60 = 19800 seconds.
  EXPECT_EQ(info.Expiry.OffsetSeconds(), 19800);  // read in the local zone
  // 1599996400 is 11:26:40 UTC, and 5:30 more gives 16:56:40.
  EXPECT_EQ(util::FormatRFC3339(info.IssueAt), "2020-09-13T16:56:40+05:30");
  env.Unset("TZ");
  // Without this second call the library could keep the test zone for later tests in the process.
  tzset();
}

TEST(TokenInfoTest, AnythingButAWellFormedTokenGivesEmptyClaims) {
  const std::string good = R"({"email":"a@b.c","iam_id":"x"})";
  const struct {
    const char* why;
    std::string token;
  } cases[] = {
      {"payload with base64 padding", "h." + testing::Base64UrlPadded(R"({"email":"a@b.c"})") + ".s"},
      {"two pieces", testing::Base64Url("{}") + "." + testing::Base64Url(good)},
      {"payload not base64", "h.***.s"},
      {"payload not JSON", "h." + testing::Base64Url("{email") + ".s"},
      {"payload an array", Jwt("[1]")},
      {"exp not an integer", Jwt(R"({"email":"a@b.c","exp":1.5})")},
      {"exp a string", Jwt(R"({"email":"a@b.c","exp":"1600000000"})")},
      {"email a number", Jwt(R"({"iam_id":"x","email":5})")},
      {"nested member of the wrong type", Jwt(R"({"email":"a@b.c","account":{"ims":42}})")},
      {"empty", ""},
  };
  // Guards the first case: if the encoding had no '=', it would no longer test padding.
  ASSERT_NE(cases[0].token.find('='), std::string::npos);
  for (const auto& c : cases) {
    EXPECT_EQ(NewIAMTokenInfo(c.token), IAMTokenInfo{}) << c.why;
  }
  EXPECT_EQ(NewIAMTokenInfo(Jwt(good)).UserEmail, "a@b.c");  // the control: the same claims, well formed
}

TEST(TokenInfoTest, ReadsTheCloudFoundryClaims) {
  const UAATokenInfo info =
      NewUAATokenInfo("bearer " + Jwt(R"({"user_name":"ada","email":"ada@cf.example","user_id":"u-1","exp":10})"));
  EXPECT_EQ(info.Username, "ada");
  EXPECT_EQ(info.Email, "ada@cf.example");
  EXPECT_EQ(info.UserGUID, "u-1");
  EXPECT_EQ(info.Expiry.UnixSeconds(), 10);
  // The all-or-nothing rule holds here too, and the scheme word may be absent.
  EXPECT_EQ(NewUAATokenInfo(Jwt(R"({"user_name":7})")), UAATokenInfo{});
}

}  // namespace
}  // namespace vg::kit::configuration
