/*
 * Checks what a plugin context answers from the environment, the host's main file and the Cloud
 * Foundry file. Each test writes the files with Open, which returns a context over them, and then
 * asks it questions. ScopedEnv objects lay variables over the cleared environment of the fixture
 * for as long as they live. Some answers let variables win over stored values, while endpoints
 * depend on the stored cloud, region and private switch.
 */
#include "kit/plugin/plugin_context.hpp"

#include <gtest/gtest.h>

#include "context_fixture.hpp"
#include "kit/plugin/endpoints.hpp"

namespace vg::kit::plugin {
namespace {

using testing::ContextTest;

TEST_F(ContextTest, TraceAndColourFollowTheEnvironmentFirst) {
  struct Case {
    std::map<std::string, std::optional<std::string>> env;
    const char* trace;
    const char* color;
  };
  // The KAVEXCLOUD_ name is asked first, then the LUMORA_ name, then the stored value. An empty
  // variable counts as unset: in the fourth row the trace falls through to older and the colour to
  // the stored true.
  const Case cases[] = {
      {{}, "false", "true"},
      {{{"KAVEXCLOUD_TRACE", "true"}, {"KAVEXCLOUD_COLOR", "false"}}, "true", "false"},
      {{{"LUMORA_TRACE", "/tmp/trace.log"}, {"LUMORA_COLOR", "false"}}, "/tmp/trace.log", "false"},
      {{{"KAVEXCLOUD_TRACE", ""}, {"LUMORA_TRACE", "older"}, {"KAVEXCLOUD_COLOR", ""}}, "older", "true"},
      {{{"KAVEXCLOUD_TRACE", "current"}, {"LUMORA_TRACE", "older"}}, "current", "true"},
  };
  // One context serves all rows, so the variables must be read at each call and not kept from the
  // first.
  auto& context = Open(R"({"Trace": "false", "ColorEnabled": "true"})");
  for (const auto& c : cases) {
    // Ends with the iteration. If LUMORA_COLOR from the third row stayed set, the fourth would
    // answer false.
    test::ScopedEnv env(c.env);
    EXPECT_EQ(context.Trace(), c.trace);
    EXPECT_EQ(context.ColorEnabled(), c.color);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ContextTest, HostCommandNameAndNamespaceComeFromTheEnvironment) {
  auto& context = Open("{}");
  EXPECT_EQ(context.CLIName(), "");
  EXPECT_EQ(context.CommandNamespace(), "");
  test::ScopedEnv older({{"LUMORA_CLI", "lumora"}, {"LUMORA_PLUGIN_NAMESPACE", "old"}});
  EXPECT_EQ(context.CLIName(), "lumora");
  EXPECT_EQ(context.CommandNamespace(), "old");
  // Both pairs are set from here on, because older is still in scope, so this shows precedence and
  // not mere replacement.
  test::ScopedEnv current({{"KAVEXCLOUD_CLI", "kavexcloud"}, {"KAVEXCLOUD_PLUGIN_NAMESPACE", "vg"}});
  EXPECT_EQ(context.CLIName(), "kavexcloud");
  EXPECT_EQ(context.CommandNamespace(), "vg");
}

TEST_F(ContextTest, APIEndpointComesFromTheCloudFoundryFileBeforeKit011) {
  struct Case {
    const char* version;
    const char* want;
  };
  // The stored SDKVersion decides which file answers. An empty one counts as older than 0.1.1, and
  // 0.1.1 itself already belongs to the main file.
  const Case cases[] = {{"", "https://cf.example"},
                        {"0.1.0", "https://cf.example"},
                        {"0.1.1", "https://main.example"},
                        {"0.5.0", "https://main.example"}};
  for (const auto& c : cases) {
    // Both files are written in every row with different addresses, so the answer reveals its
    // source.
    auto& context = Open(std::string(R"({"APIEndpoint": "https://main.example", "SDKVersion": ")") + c.version + "\"}",
                         R"({"ConfigVersion": 3, "Target": "https://cf.example", "APIVersion": "2"})");
    EXPECT_EQ(context.APIEndpoint(), c.want) << c.version;
    EXPECT_TRUE(context.HasAPIEndpoint());
  }
}

TEST_F(ContextTest, PrivateSwitchSelectsThePrivateEndpointsEvenWhenEmpty) {
  auto& context = Open(R"({"IsPrivate": true, "IAMEndpoint": "https://iam.example", "IAMPrivateEndpoint": "",
    "ConsoleEndpoint": "https://console.example", "ConsolePrivateEndpoint": "https://private.console.example"})");
  // An empty private endpoint is returned as it is. Falling back to the public address would send
  // a private session over the public network without notice.
  EXPECT_EQ(context.IAMEndpoint(), "");
  EXPECT_EQ(context.ConsoleEndpoint(), "https://private.console.example");
  // The pair is unaffected by the switch, so the public address can still be read from it.
  EXPECT_EQ(context.IAMEndpoints().PublicEndpoint, "https://iam.example");

  // Opening again destroys the first context, so the earlier reference is dead from this line on.
  auto& public_context = Open(R"({"IsPrivate": false, "IAMEndpoint": "https://iam.example"})");
  EXPECT_EQ(public_context.IAMEndpoint(), "https://iam.example");
}

TEST_F(ContextTest, GetEndpointByCloudRegionAndNetwork) {
  const std::string staging = "test." + std::string(kProductionCloudDomain);
  struct Case {
    const char* file;
    const char* service;
    std::string want;  // the endpoint, or the error's text after "error: "
  };
  // The rows also show the order of the checks. The cloud type comes first and gives the error
  // about public cloud. An empty API endpoint then ends the lookup with an empty answer and no
  // error, before the name is examined: the last row has the unknown name nowhere and still
  // succeeds.
  const Case cases[] = {
      {R"({"CloudType": "public", "APIEndpoint": "https://api", "CloudName": "staging", "SDKVersion": "0.5.0"})",
       "billing", "https://billing." + staging},
      {R"({"CloudType": "public", "APIEndpoint": "https://api", "CloudName": "lumora", "SDKVersion": "0.5.0",
         "IsPrivate": true, "Region": "eu-de"})",
       "global-tagging", "https://api.private.eu-de.tags." + std::string(kProductionCloudDomain)},
      {R"({"CloudType": "public", "APIEndpoint": "https://api", "CloudName": "Staging", "SDKVersion": "0.5.0"})",
       "billing", "error: unknown cloud name 'Staging'"},
      {R"({"CloudType": "public", "APIEndpoint": "https://api", "CloudName": "lumora", "SDKVersion": "0.5.0",
         "IsPrivate": true})",
       "account-management", "error: region is required to get the endpoint of service 'account-management'"},
      {R"({"CloudType": "public", "APIEndpoint": "https://api", "CloudName": "lumora", "SDKVersion": "0.5.0"})",
       "nothing", "error: the endpoint of service 'nothing' was unknown"},
      {R"({"CloudType": "", "APIEndpoint": ""})", "billing", "error: only public cloud is supported"},
      {R"({"CloudType": "public", "APIEndpoint": "", "CloudName": "nowhere", "SDKVersion": "0.5.0"})", "billing", ""},
  };
  for (const auto& c : cases) {
    const auto got = Open(c.file).GetEndpoint(c.service);
    // The prefix keeps an error apart from a successful but empty endpoint, which the last row
    // expects.
    EXPECT_EQ(got.ok() ? got.value() : "error: " + got.error().text(), c.want) << c.file;
  }
}

TEST_F(ContextTest, SessionAnswersComeFromTheStore) {
  auto& context = Open(R"({"IAMToken": "Bearer x.y.z", "CloudType": "public", "Locale": "de_DE", "HTTPTimeout": 30,
    "SSLDisabled": true, "CheckCLIVersionDisabled": true, "Account": {"GUID": "a1", "Name": "Acme"},
    "ResourceGroup": {"GUID": "g1", "Name": "default"}})");
  // The token x.y.z has the three parts of a JWT but cannot be decoded, so being logged in does
  // not depend on its content.
  EXPECT_TRUE(context.IsLoggedIn());
  EXPECT_EQ(context.IAMToken(), "Bearer x.y.z");
  EXPECT_EQ(context.Locale(), "de_DE");
  EXPECT_EQ(context.HTTPTimeout(), 30);
  EXPECT_TRUE(context.IsSSLDisabled());
  // The stored key says disabled while the method says enabled, so true in the file gives false
  // here.
  EXPECT_FALSE(context.VersionCheckEnabled());
  EXPECT_EQ(context.CurrentAccount().Name, "Acme");
  EXPECT_TRUE(context.HasTargetedResourceGroup());
  EXPECT_EQ(context.PluginDirectory(), dir_.Join("plugins/vg"));

  // The plug-in's own settings live in its directory and are created on first use.
  EXPECT_FALSE(context.PluginConfig().Exists("k"));
  EXPECT_EQ(test::ReadFile(dir_.Join("plugins/vg/config.json")), "{}");
}

using ContextDeathTest = ContextTest;

// GoogleTest runs suites named with DeathTest before the others, which is why the fixture has a
// second name for this test.
TEST_F(ContextDeathTest, UnreadableHostConfigurationStopsThePlugin) {
  // A file where the configuration directory should be: the store cannot make its directory.
  test::WriteFile(dir_.Join("blocked"), "");
  test::ScopedEnv env({{"KAVEXCLOUD_CONFIG_HOME", dir_.Join("blocked/inner")}});
  // The statement runs in a child process, and the pattern is matched against what it prints to
  // standard error. No error handler is passed, unlike in Open, so the default one has to print
  // the message and end the process with code 1.
  EXPECT_EXIT(
      {
        auto context = InitPluginContext("vg");
        context->Locale();
      },
      ::testing::ExitedWithCode(1), "^configuration error: .*blocked");
}

}  // namespace
}  // namespace vg::kit::plugin
