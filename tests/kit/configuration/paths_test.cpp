/*
 * Checks where the configuration lives and what a first run writes there. The fixture gives each
 * test an empty home directory, clears the variables that choose the location and restores the
 * environment afterwards. Tests therefore change variables through env_, and directories made in
 * one test do not affect another.
 */
#include "kit/configuration/paths.hpp"

#include <gtest/gtest.h>

#include "config_fixture.hpp"
#include "kit/configuration/env.hpp"
#include "kit/configuration/repository.hpp"

namespace vg::kit::configuration {
namespace {

using testing::ConfigTest;

TEST_F(ConfigTest, EnvGetPrefersTheCurrentNameAndSkipsEmptyValues) {
  // A variable set to the empty string counts as not set, so the lookup moves on to the LUMORA
  // name. Once both have values, the KAVEXCLOUD one wins.
  env_.Set("KAVEXCLOUD_TRACE", "");
  env_.Set("LUMORA_TRACE", "/tmp/trace.log");
  EXPECT_EQ(EnvTrace.Get(), "/tmp/trace.log");
  env_.Set("KAVEXCLOUD_TRACE", "true");
  EXPECT_EQ(EnvTrace.Get(), "true");

  env_.Unset("KAVEXCLOUD_QUIET");
  EXPECT_EQ(EnvQuiet.Get(), "");
}

TEST_F(ConfigTest, EnvSetSetsEveryName) {
  // Unset also records the old values. Without that, what EnvColor.Set writes to the process
  // environment would remain for later tests.
  env_.Unset("KAVEXCLOUD_COLOR");
  env_.Unset("LUMORA_COLOR");
  ASSERT_FALSE(EnvColor.Set("false"));
  EXPECT_STREQ(std::getenv("KAVEXCLOUD_COLOR"), "false");
  EXPECT_STREQ(std::getenv("LUMORA_COLOR"), "false");
}

TEST_F(ConfigTest, ConfigDirFollowsTheEnvironmentAndTheHomeDirectory) {
  const std::string home = home_.string();
  EXPECT_EQ(ConfigDir(), home + "/.lumora");  // the older name, although it does not exist

  // The mere existence of this directory switches the default to the newer name.
  std::filesystem::create_directory(home_ / ".kavexcloud");
  EXPECT_EQ(ConfigDir(), home + "/.kavexcloud");
  EXPECT_EQ(ConfigFilePath(), home + "/.kavexcloud/config.json");
  EXPECT_EQ(CFConfigFilePath(), home + "/.kavexcloud/.cf/config.json");
  EXPECT_EQ(PluginDir("vg-cli"), home + "/.kavexcloud/plugins/vg-cli");

  const std::string other = (root_ / "other").string();
  // Settings pile up from here on, each beating those before it. LUMORA_HOME names the parent
  // directory, and .lumora is appended because the parent holds no .kavexcloud.
  env_.Set("LUMORA_HOME", other);
  EXPECT_EQ(ConfigDir(), other + "/.lumora");
  env_.Set("KAVEXCLOUD_HOME", other + "2");
  EXPECT_EQ(ConfigDir(), other + "2/.lumora");

  // Unlike the two home variables, this one names the configuration directory itself, so nothing
  // is appended.
  env_.Set("KAVEXCLOUD_CONFIG_HOME", other + "/conf");
  EXPECT_EQ(ConfigDir(), other + "/conf");
  EXPECT_EQ(ConfigFilePath(), other + "/conf/config.json");
}

TEST_F(ConfigTest, WithoutHomeTheHomeDirectoryComesFromThePasswordDatabase) {
  env_.Unset("HOME");
  const std::string home = UserHomeDir();
  EXPECT_FALSE(home.empty());
  // This is the real home of the account running the test, so the expected name depends on what
  // exists there.
  EXPECT_EQ(ConfigDir(), home + (std::filesystem::exists(home + "/.kavexcloud") ? "/.kavexcloud" : "/.lumora"));
}

TEST_F(ConfigTest, FreshHomeGetsAnOwnerOnlyDirectoryAndAZeroRecord) {
  auto store = NewCoreConfig(Collect());
  EXPECT_FALSE(store->IsLoggedIn());
  EXPECT_TRUE(errors_.empty());

  const auto dir = home_ / ".lumora";
  // The modes keep other users away from a file that will hold tokens. Mode gives 0 for a missing
  // path, so these checks also prove that both were created.
  EXPECT_EQ(Mode(dir), 0700u);
  EXPECT_EQ(Mode(dir / "config.json"), 0600u);
  // The comparison is on the full text, so it fixes the member order, the indentation, the null
  // for an absent repository list and the year-one date for a time never set. Adding or moving a
  // member means changing this text.
  EXPECT_EQ(ReadFile(dir / "config.json"), R"({
  "APIEndpoint": "",
  "IsPrivate": false,
  "ConsoleEndpoint": "",
  "ConsolePrivateEndpoint": "",
  "CloudType": "",
  "CloudName": "",
  "Region": "",
  "RegionID": "",
  "IAMEndpoint": "",
  "IAMPrivateEndpoint": "",
  "IAMToken": "",
  "IAMRefreshToken": "",
  "Account": {
    "GUID": "",
    "Name": "",
    "Owner": ""
  },
  "ResourceGroup": {
    "GUID": "",
    "Name": "",
    "State": "",
    "Default": false,
    "QuotaID": ""
  },
  "LoginAt": "0001-01-01T00:00:00Z",
  "CFDETargeted": false,
  "CFDEEnvID": "",
  "PluginRepos": null,
  "SSLDisabled": false,
  "Locale": "",
  "Trace": "",
  "ColorEnabled": "",
  "HTTPTimeout": 0,
  "CLIInfoEndpoint": "",
  "CheckCLIVersionDisabled": false,
  "UsageStatsDisabled": false,
  "UsageStatsEnabled": false,
  "UsageStatsEnabledLastUpdate": "0001-01-01T00:00:00Z",
  "SDKVersion": "",
  "UpdateCheckInterval": 0,
  "UpdateRetryCheckInterval": 0,
  "UpdateNotificationInterval": 0
})");
  // Not logged in, so the Cloud Foundry file was consulted too, and created with its defaults.
  const std::string cf = ReadFile(dir / ".cf" / "config.json");
  // For this file only a few defaults are looked up, so its other members may change freely.
  EXPECT_NE(cf.find("\"ConfigVersion\": 4"), std::string::npos) << cf;
  EXPECT_NE(cf.find("\"Name\": \"CF-Community\""), std::string::npos) << cf;
  EXPECT_NE(cf.find("\"UAAOAuthClient\": \"cf\""), std::string::npos) << cf;
  EXPECT_EQ(Mode(dir / ".cf"), 0700u);
}

}  // namespace
}  // namespace vg::kit::configuration
