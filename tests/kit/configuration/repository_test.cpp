// The answers of the reading operations, the Cloud Foundry fallback, and the writers that the
// host relies on.
#include "kit/configuration/repository.hpp"

#include <gtest/gtest.h>

#include "config_fixture.hpp"
#include "token_builder.hpp"

namespace vg::kit::configuration {
namespace {

using testing::Jwt;

// Each test gets its own configuration home below root_, and Open puts the files there before it
// builds a store over them. Main and CF give back the raw text, so a test can tell what was saved
// from what the store merely holds in memory.
class RepositoryTest : public testing::ConfigTest {
 protected:
  // NewCoreConfig takes no path, so the variable is what leads the store to the files that Open
  // writes. It has to be set before the store is first used.
  void SetUp() override {
    ConfigTest::SetUp();
    dir_ = root_ / "conf";
    env_.Set("KAVEXCLOUD_CONFIG_HOME", dir_.string());
  }
  // An empty cf writes nothing, but it doesn't remove a Cloud Foundry file left by an earlier Open
  // in the same test. A test that wants none must delete it first.
  std::unique_ptr<ReadWriter> Open(const std::string& main, const std::string& cf = "") {
    WriteFile(dir_ / "config.json", main);
    if (!cf.empty()) WriteFile(dir_ / ".cf" / "config.json", cf);
    return NewCoreConfig(Collect());
  }
  std::string Main() { return ReadFile(dir_ / "config.json"); }
  std::string CF() { return ReadFile(dir_ / ".cf" / "config.json"); }

  std::filesystem::path dir_;
};

// Jwt gives the bare token; the scheme word in front is what the stored IAMToken and AccessToken
// carry.
std::string Token(const std::string& claims) { return "Bearer " + Jwt(claims); }

TEST_F(RepositoryTest, AnswersFromTheFile) {
  auto store = Open(R"({"APIEndpoint":"https://cloud.example.com","IsPrivate":true,"CloudType":"public",
    "CloudName":"lumora","Region":"us-south","RegionID":"r1","IAMEndpoint":"https://iam","IAMPrivateEndpoint":"https://p.iam",
    "ConsoleEndpoint":"c","ConsolePrivateEndpoint":"pc","ResourceGroup":{"GUID":"rg1","Name":"","Default":true},
    "Account":{"GUID":"a1","Name":"Acme","Owner":"o"},"HTTPTimeout":30,"UsageStatsEnabled":true,
    "UpdateCheckInterval":86400000000000,"LoginAt":"2021-05-06T07:08:09Z","SDKVersion":"0.5.0"})");
  EXPECT_TRUE(store->HasAPIEndpoint());
  EXPECT_TRUE(store->IsPrivateEndpointEnabled());
  EXPECT_EQ(store->CloudType(), "public");
  // The id comes first in Region: "r1" is read from RegionID and "us-south" from Region.
  EXPECT_EQ(store->CurrentRegion(), (Region{"r1", "us-south"}));
  EXPECT_TRUE(store->HasTargetedRegion());
  EXPECT_EQ(store->IAMEndpoints(), (Endpoints{"https://iam", "https://p.iam"}));
  EXPECT_EQ(store->ConsoleEndpoints(), (Endpoints{"c", "pc"}));
  EXPECT_EQ(store->CurrentAccount(), (Account{"a1", "Acme", "o"}));
  EXPECT_TRUE(store->HasTargetedAccount());
  EXPECT_EQ(store->CurrentResourceGroup().GUID, "rg1");
  EXPECT_FALSE(store->HasTargetedResourceGroup());  // a GUID without a Name
  EXPECT_EQ(store->HTTPTimeout(), 30);
  EXPECT_FALSE(store->UsageStatsEnabled());  // set, but never stamped with a time
  // The file holds the interval in nanoseconds: 86400000000000 / 10^9 = 86400 seconds, which is 24
  // hours.
  EXPECT_EQ(store->UpdateCheckInterval(), std::chrono::hours(24));
  EXPECT_EQ(util::FormatRFC3339(store->LoginAt()), "2021-05-06T07:08:09Z");
  EXPECT_EQ(store->SDKVersion(), "0.5.0");
  // The file has no IAMToken and there is no Cloud Foundry file to fall back on, so an API
  // endpoint and an account alone don't make a login.
  EXPECT_FALSE(store->IsLoggedIn());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RepositoryTest, StoredLocaleReadsTheFileAsTheStoreDoes) {
  // No file: no locale, and the store makes the file as it does for any run.
  EXPECT_EQ(StoredLocale(), "");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config.json"));

  WriteFile(dir_ / "config.json", R"({"Trace":"false","Locale":"ko_KR"})");
  EXPECT_EQ(StoredLocale(), "ko_KR");
  // What the quick reader leaves to the store: an escape, the locale named twice, a broken file.
  WriteFile(dir_ / "config.json", R"({"Locale":"ko_KR","Name":"\u00e9"})");
  EXPECT_EQ(StoredLocale(), "ko_KR");
  // Both spellings name the same setting, and the later one supplies the answer: ja_JP rather than
  // de_DE.
  WriteFile(dir_ / "config.json", R"({"locale":"de_DE","Locale":"ja_JP"})");
  EXPECT_EQ(StoredLocale(), "ja_JP");
  WriteFile(dir_ / "config.json", R"({"Locale":)");
  EXPECT_EQ(StoredLocale(), "");
  // A file that doesn't decode gives an empty locale and keeps its bytes; only an absent file is
  // created.
  EXPECT_EQ(Main(), R"({"Locale":)");
}

TEST_F(RepositoryTest, ClaimsComeFromTheStoredToken) {
  // The sub claim differs from the e-mail address on purpose, so that the display text below shows
  // which of the two was taken.
  auto store =
      Open(R"({"IAMToken":")" +
           Token(R"({"email":"ada@example.com","sub":"ada","iam_id":"IBMid-1","account":{"ims":"99"}})") + R"("})");
  EXPECT_TRUE(store->IsLoggedIn());
  EXPECT_FALSE(store->IsLoggedInWithServiceID());
  EXPECT_EQ(store->UserEmail(), "ada@example.com");
  EXPECT_EQ(store->UserDisplayText(), "ada@example.com");
  EXPECT_EQ(store->IAMID(), "IBMid-1");
  // Comes from the nested account object, its ims member, and not from a top-level claim.
  EXPECT_EQ(store->IMSAccountID(), "99");

  // A service identity has no e-mail address: the Cloud Foundry token's is used, else none.
  const std::string service = R"({"IAMToken":")" + Token(R"({"sub":"ServiceId-1","sub_type":"ServiceId"})") + R"("})";
  store = Open(service, R"({"ConfigVersion":3,"AccessToken":")" + Token(R"({"email":"cf@example.com"})") + R"("})");
  EXPECT_TRUE(store->IsLoggedInWithServiceID());
  EXPECT_EQ(store->UserEmail(), "cf@example.com");
  // For a service identity the display text is the sub claim, even though the Cloud Foundry token
  // supplied an e-mail address just before.
  EXPECT_EQ(store->UserDisplayText(), "ServiceId-1");
  // Open without a second argument would leave this file in place, and UserEmail would go on
  // answering from it.
  std::filesystem::remove(dir_ / ".cf" / "config.json");
  EXPECT_EQ(Open(service)->UserEmail(), "");
}

TEST_F(RepositoryTest, BadlyFormedTokensGiveNoClaims) {
  // The claims are 17 bytes long, 2 more than a multiple of 3, so the padded encoding ends in one
  // '='. That character alone spoils the token; the second one lacks its signature piece.
  const std::string padded = "Bearer h." + testing::Base64UrlPadded(R"({"email":"a@b.c"})") + ".s";
  const std::string two_pieces = "Bearer h." + testing::Base64Url(R"({"email":"a@b.c","iam_id":"x"})");
  for (const std::string& token : {padded, two_pieces}) {
    auto store = Open(R"({"IAMToken":")" + token + R"("})");
    // Login doesn't depend on readable claims: the bearer token counts, while each claim asked for
    // comes back empty.
    EXPECT_TRUE(store->IsLoggedIn());
    EXPECT_EQ(store->UserEmail(), "");
    EXPECT_EQ(store->IAMID(), "");
  }
}

TEST_F(RepositoryTest, WithoutABearerTokenTheCloudFoundryFileDecides) {
  const std::string cf_token = Token(R"({"email":"cf@example.com"})");
  // The main file has no token, so the login rests on the AccessToken of the Cloud Foundry file,
  // whose generation 4 is accepted.
  EXPECT_TRUE(Open("{}", R"({"ConfigVersion":4,"AccessToken":")" + cf_token + R"("})")->IsLoggedIn());
  // A file of another generation is treated as empty, without error.
  auto store = Open("{}", R"({"ConfigVersion":5,"AccessToken":")" + cf_token + R"(","Target":"t","APIVersion":"3"})");
  EXPECT_FALSE(store->IsLoggedIn());
  // Target and APIVersion are both present, so the generation 5 is what turns this answer to
  // false.
  EXPECT_FALSE(store->HasTargetedCF());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RepositoryTest, CloudFoundryTargetWithTheDedicatedEnvironmentSwitch) {
  const std::string cf = R"({"ConfigVersion":3,"Target":"https://api.cf","APIVersion":"3.1"})";
  auto store = Open(R"({"CFDETargeted":true})", cf);
  // The target exists because Target and APIVersion are both set. CFDETargeted then only decides
  // which kind it is: true makes it the dedicated environment, and the public answer is false.
  EXPECT_TRUE(store->HasTargetedCF());
  EXPECT_TRUE(store->HasTargetedCFDE());
  EXPECT_FALSE(store->HasTargetedPublicCF());
  // Without APIVersion there is no target, so the public answer stays false although the switch is
  // off.
  store = Open(R"({"CFDETargeted":false})", R"({"ConfigVersion":3,"Target":"https://api.cf"})");
  EXPECT_FALSE(store->HasTargetedCF());
  EXPECT_FALSE(store->HasTargetedPublicCF());
}

TEST_F(RepositoryTest, PluginRepositoriesMatchWithoutRegardToCase) {
  auto store = Open(R"({"PluginRepos":[{"Name":"CF-Community","URL":"u1"},{"Name":"Straße","URL":"u2"}]})");
  EXPECT_EQ(store->PluginRepo("cf-community"), std::make_pair(PluginRepo{"CF-Community", "u1"}, true));
  // Only the other letters change case here; the ß is the same in both names, so the test doesn't
  // ask for it to equal "SS".
  EXPECT_EQ(store->PluginRepo("STRAßE").second, true);
  // The whole name has to match: "cf" is only the start of "CF-Community". A miss gives an empty
  // PluginRepo and false.
  EXPECT_EQ(store->PluginRepo("cf"), std::make_pair(PluginRepo{}, false));

  store->UnsetPluginRepo("nothing");  // written anyway
  // The file opened above had no SDKVersion, so finding the stamp proves that removing an unknown
  // name still saved the record.
  EXPECT_NE(Main().find(R"("SDKVersion": "0.5.0")"), std::string::npos);
  store->UnsetPluginRepo("CF-COMMUNITY");
  store->SetPluginRepo({"Mine", "u3"});
  // Removal ignores case as the lookup does, and the new repository goes to the end of the list.
  EXPECT_EQ(store->PluginRepos(), (std::vector<PluginRepo>{{"Straße", "u2"}, {"Mine", "u3"}}));
  // A second store has to load the file itself, so equality shows that the saved list has the same
  // order as the one in memory.
  EXPECT_EQ(NewCoreConfig(nullptr)->PluginRepos(), store->PluginRepos());
}

TEST_F(RepositoryTest, WritersKeepTheirValuesAcrossTheFile) {
  auto store = Open("{}");
  store->SetRegion({"r2", "eu-de"});
  store->SetIAMEndpoints({"https://iam", "https://private.iam"});
  store->SetLoginAt(*util::ParseRFC3339("2022-03-04T05:06:07.5-03:00"));
  store->SetUpdateRetryCheckInterval(std::chrono::seconds(90));
  // This also records the time of the change. Without that stamp the setting would read back as
  // false, as in AnswersFromTheFile.
  store->SetUsageStatsEnabled(true);
  store->SetHTTPTimeout(45);
  store->SetResourceGroup({"rg", "Default", "ACTIVE", true, "q"});

  // A new instance knows only what the file holds, so the expectations below can't be met from the
  // first store's memory.
  auto again = NewCoreConfig(nullptr);
  EXPECT_EQ(again->CurrentRegion(), (Region{"r2", "eu-de"}));
  EXPECT_EQ(again->IAMEndpoints(), (Endpoints{"https://iam", "https://private.iam"}));
  // The half second and the -03:00 offset survive as written; the time is not turned into UTC.
  EXPECT_EQ(util::FormatRFC3339(again->LoginAt()), "2022-03-04T05:06:07.5-03:00");
  EXPECT_EQ(again->UpdateRetryCheckInterval(), std::chrono::seconds(90));
  EXPECT_TRUE(again->UsageStatsEnabled());
  EXPECT_FALSE(again->UsageStatsEnabledLastUpdate().IsUnset());
  EXPECT_EQ(again->HTTPTimeout(), 45);
  // True because GUID and Name are both filled; a GUID alone would not do.
  EXPECT_TRUE(again->HasTargetedResourceGroup());
  // 90 seconds are saved as 90 * 10^9 nanoseconds.
  EXPECT_NE(Main().find(R"("UpdateRetryCheckInterval": 90000000000,)"), std::string::npos);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RepositoryTest, SharedSettingsGoToBothFiles) {
  // The Cloud Foundry file is there beforehand, so the two writers must update it rather than
  // create it with defaults.
  auto store = Open("{}", R"({"ConfigVersion":3,"Extra":1})");
  store->SetLocale("ja_JP");
  store->SetSSLDisabled(true);
  EXPECT_NE(Main().find(R"("Locale": "ja_JP")"), std::string::npos);
  const std::string cf = CF();
  EXPECT_NE(cf.find(R"("Locale": "ja_JP")"), std::string::npos) << cf;
  EXPECT_NE(cf.find(R"("SSLDisabled": true)"), std::string::npos) << cf;
  EXPECT_NE(cf.find(R"("ConfigVersion": 3)"), std::string::npos) << cf;  // 3 stays 3
  EXPECT_EQ(cf.find("CF-Community"), std::string::npos) << cf;           // the file existed: no default repository
}

TEST_F(RepositoryTest, ClearSessionAndUnsetAPIEmptyBothFiles) {
  // Every value that the two calls should clear starts out filled, so an empty answer later means
  // it was removed. Locale is set in both files as the one that must stay.
  const std::string main = R"({"IAMToken":"Bearer x","IAMRefreshToken":"r","Account":{"GUID":"a"},
    "LoginAt":"2020-01-01T00:00:00Z","APIEndpoint":"https://api","Region":"us-south","CloudType":"public",
    "CFDETargeted":true,"CFDEEnvID":"env","Locale":"de_DE"})";
  const std::string cf = R"({"ConfigVersion":4,"AccessToken":"bearer y","RefreshToken":"r","Target":"t",
    "APIVersion":"3","SpaceFields":{"GUID":"s","Name":"dev","AllowSSH":true},"UaaEndpoint":"u","Locale":"de_DE"})";
  auto store = Open(main, cf);
  store->ClearSession();
  store->UnsetAPI();
  EXPECT_FALSE(store->IsLoggedIn());
  EXPECT_FALSE(store->HasAPIEndpoint());
  EXPECT_FALSE(store->HasTargetedRegion());
  EXPECT_FALSE(store->HasTargetedCF());
  EXPECT_EQ(store->CFDEEnvID(), "");

  // Reading through a second store shows that the clearing reached the files, not just the first
  // store's memory.
  auto again = NewCoreConfig(nullptr);
  EXPECT_EQ(again->IAMRefreshToken(), "");
  EXPECT_TRUE(again->LoginAt().IsUnset());
  EXPECT_EQ(again->CurrentAccount(), Account{});
  EXPECT_EQ(again->CloudType(), "");
  EXPECT_EQ(again->Locale(), "de_DE");
  const CFConfigData data = again->CFConfig().Data();
  EXPECT_EQ(data.RefreshToken, "");
  EXPECT_EQ(data.SpaceFields, SpaceFields{});
  EXPECT_EQ(data.UaaEndpoint, "");
  EXPECT_EQ(data.Locale, "de_DE");
}

TEST_F(RepositoryTest, CloudFoundryTokenWriteKeepsTheFilesKeys) {
  auto store = Open("{}", R"({"ConfigVersion":4,"Zeta":true,"AccessToken":"old","OrganizationFields":{"GUID":"o"}})");
  // Only the AccessToken changes. Keys come out sorted, so "Zeta" moves to the end, and
  // OrganizationFields keeps its single member instead of gaining empty ones.
  store->CFConfig().SetAccessToken("bearer new");
  EXPECT_EQ(CF(), R"({
  "AccessToken": "bearer new",
  "ConfigVersion": 4,
  "OrganizationFields": {
    "GUID": "o"
  },
  "Zeta": true
})");
}

}  // namespace
}  // namespace vg::kit::configuration
