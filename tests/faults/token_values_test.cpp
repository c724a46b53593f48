// Odd values in the tokens and in the host file do not stop a refresh from saving the new pair
// with every other member of the file.
#include <gtest/gtest.h>

#include "faults/fault_run.hpp"
#include "util/base64.hpp"

namespace vg::test {
namespace {

using json = nlohmann::json;

// A three-part token whose middle part carries `claims` as given, bytes and all.
std::string TokenWithClaims(const std::string& claims) {
  return util::Base64Encode(R"({"alg":"none"})", util::kBase64RawUrl) + "." +
         util::Base64Encode(claims, util::kBase64RawUrl) + ".sig";
}

std::string Deep(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"a":[)";
  s += "0";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s;
}

class TokenValues : public FaultRun {};

TEST_F(TokenValues, RefreshSavesTheNewPairBesideOddMembersAndKeepsThemAll) {
  // The host file: members this version does not know, one as deep as a file may nest, text
  // that is not UTF-8, numbers no integer holds.
  json members = SessionConfig({{"FutureKey", json::parse(Deep(255))},
                                {"Label", "tag@STRAY@"},
                                {"Huge", 1e300},
                                {"Wide", 18446744073709551615ull},
                                {"Half", 1.5}});
  std::string host = members.dump(2);
  host.replace(host.find("@STRAY@"), 7, "\xff\xfe");
  WriteHostFile(host);
  members["Label"] = "tag\uFFFD\uFFFD";  // each stray byte reads as U+FFFD

  const struct {
    const char* name;
    std::string claims;
  } tokens[] = {
      {"claims not UTF-8", "{\"email\":\"odd\xff@example.com\",\"account\":{\"bss\":\"acc-1\"},\"exp\":1e300}"},
      // Past the nesting limit yet small enough to travel in a header field.
      {"claims nested too deep",
       R"({"email":"deep@example.com","x":)" + std::string(2000, '[') + std::string(2000, ']') + "}"},
      {"claims not JSON", "\xff\xfe not json"},
  };
  for (const auto& t : tokens) {
    const std::string access = TokenWithClaims(t.claims);
    server_.SetHandler([&](const RecordedRequest& r) {
      if (r.Header("Authorization") != "Bearer " + access) return Reply::Json(401, "{}");
      return Reply::Json(200, R"({"limit":50,"velora_gateways":[]})");
    });
    iam_.SetHandler([&](const RecordedRequest&) { return IdentityAnswer(access, new_refresh_); });

    const std::size_t sent = server_.RequestCount();
    const auto r = RunRefreshing({"gateways"});
    ASSERT_EQ(r.status, 0) << t.name << "\n" << r.out << r.err;
    EXPECT_EQ(server_.RequestCount(), sent + 2) << t.name;  // refused, then accepted with the new token

    // The saved file is JSON again with the new pair; every other member is as it was, text
    // that was not UTF-8 now written with replacement characters.
    const std::string saved = ReadFile(ConfigPath());
    json want = members;
    want["IAMToken"] = "Bearer " + access;
    want["IAMRefreshToken"] = new_refresh_;
    EXPECT_EQ(json::parse(saved), want) << t.name;
    EXPECT_NE(saved.find("\"Label\": \"tag\uFFFD\uFFFD\""), std::string::npos) << t.name;
    EXPECT_EQ(Mode(ConfigPath()), 0600u) << t.name;

    // A later run reads the saved token; its unreadable claims only leave the user unnamed.
    server_.Enqueue(Reply::Json(200, R"({"limit":50,"velora_gateways":[]})"));
    const auto again = RunVgCli({"gateways"}, Env());
    EXPECT_EQ(again.status, 0) << t.name << "\n" << again.out << again.err;
    EXPECT_EQ(again.err, "") << t.name;
  }
}

}  // namespace
}  // namespace vg::test
