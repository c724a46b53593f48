#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "sim_fixture.hpp"

namespace vg::test::tools {
namespace {

using nlohmann::ordered_json;

// Keeps only the permission bits, since st_mode also holds the file type. A failed stat is
// recorded as a failure without ending the test, and the zeroed struct then gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

class HostTest : public ::testing::Test {
 protected:
  // Only names the folder. A test creates it itself or leaves that to the host, whose choice of
  // mode can then be checked.
  std::string config_dir() const { return dir_.Join("config"); }
  std::string config_file() const { return config_dir() + "/config.json"; }

  // Puts the program's path in front of the words, which are a copy, and runs it on this test's
  // config folder. SSL_CERT_FILE makes the child accept the simulator's certificate; with
  // trust_test_ca false this function does not set it.
  ProcessResult Host(std::vector<std::string> words, bool trust_test_ca = true) {
    words.insert(words.begin(), HostPath());
    std::map<std::string, std::optional<std::string>> env{{"KAVEXCLOUD_CONFIG_HOME", config_dir()}};
    if (trust_test_ca) env["SSL_CERT_FILE"] = SimCaFile();
    return RunProcess(words, WithEnv(env));
  }

  TempDir dir_;
};

TEST_F(HostTest, LoginWritesTheSessionTheWayTheHostDoes) {
  SimProcess sim({"--https-port", "0"});
  // WriteFile creates no folders, so this one must exist before the file is written.
  ASSERT_EQ(mkdir(config_dir().c_str(), 0700), 0);
  // Settings from before the login: one the host knows and one it does not. The login has to merge
  // its session into them, not replace the file.
  WriteFile(config_file(), R"({"Trace": "true", "NewerHostSetting": [1, 2]})");

  // The endpoint has no scheme here, yet the stored APIEndpoint and IAMEndpoint must be full https
  // URLs.
  const ProcessResult r = Host({"login", "--endpoint", "127.0.0.1:" + std::to_string(sim.https_port())});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("OK\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Sim Account (8d1f6a27c5e34b0f9a2b7c4d6e8f0a13)"), std::string::npos) << r.out;

  const std::string text = ReadFile(config_file());
  EXPECT_NE(text.back(), '\n');
  // The file now holds a bearer token, so only the user may read it, although WriteFile created it
  // with the default mode.
  EXPECT_EQ(ModeOf(config_file()), 0600u);
  // Keeps the members in file order. A plain json object would sort them by name and the index
  // checks below would say nothing about the file.
  const ordered_json config = ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [k, v] : config.items()) keys.push_back(k);
  // Stops the test here when there are too few keys, because keys[32] is read below.
  ASSERT_GE(keys.size(), 33u);
  EXPECT_EQ(keys[0], "APIEndpoint");
  EXPECT_EQ(keys[12], "Account");
  EXPECT_EQ(keys[31], "UpdateNotificationInterval");
  EXPECT_EQ(keys[32], "NewerHostSetting") << "keys the stand-in does not know are kept";

  EXPECT_EQ(config["APIEndpoint"], sim.https_url());
  EXPECT_EQ(config["IAMEndpoint"], sim.https_url());
  EXPECT_EQ(config["CloudType"], "public");
  EXPECT_EQ(config["Locale"], "en_US");
  EXPECT_EQ(config["Trace"], "true") << "settings survive a login";
  EXPECT_EQ(config["SSLDisabled"], false);
  // Owner is copied from the result, so its value is not checked, only that the account holds
  // these three members and no others.
  EXPECT_EQ(config["Account"],
            (ordered_json{{"GUID", kUserAccount}, {"Name", "Sim Account"}, {"Owner", config["Account"]["Owner"]}}));
  const std::string bearer = config["IAMToken"];
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // scheme is stored with the token, which lets the value go into the Authorization header as it
  // is.
  ASSERT_EQ(bearer.rfind("Bearer ", 0), 0u) << bearer;

  // The stored session works against the service.
  httplib::SSLClient tls("127.0.0.1", sim.https_port());
  tls.set_ca_cert_path(SimCaFile());
  const auto res = tls.Get(std::string("/v1/velora_gateways?version=") + kVersion, {{"Authorization", bearer}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);

  // Changing settings must leave the session alone, so the token is compared again. The timeout is
  // given as text but stored as a number.
  ASSERT_EQ(Host({"config", "--locale", "de_DE", "--http-timeout", "30"}).status, 0);
  const ordered_json changed = ordered_json::parse(ReadFile(config_file()));
  EXPECT_EQ(changed["Locale"], "de_DE");
  EXPECT_EQ(changed["HTTPTimeout"], 30);
  EXPECT_EQ(changed["IAMToken"], bearer);

  ASSERT_EQ(Host({"logout"}).status, 0);
  // The key stays with an empty string. If it were removed, the lookup would give null and the
  // comparison would fail.
  EXPECT_EQ(ordered_json::parse(ReadFile(config_file()))["IAMToken"], "");
}

TEST_F(HostTest, LoginFailuresLeaveTheConfigurationAlone) {
  SimProcess sim({"--https-port", "0"});
  const std::string endpoint = sim.https_url();

  const ProcessResult unknown = Host({"login", "--endpoint", endpoint, "-u", "nobody@example.com"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.out.find("FAILED\nLXNIM0602E"), std::string::npos) << unknown.out;

  const ProcessResult untrusted = Host({"login", "--endpoint", endpoint}, /*trust_test_ca=*/false);
  EXPECT_EQ(untrusted.status, 1);
  EXPECT_NE(untrusted.out.find("certificate"), std::string::npos) << untrusted.out;
  // This check has to come before the next login, which succeeds and creates the file.
  struct stat st {};
  EXPECT_NE(stat(config_file().c_str(), &st), 0) << "nothing written";

  // Works without the test CA, and the choice is remembered in the configuration as SSLDisabled.
  const ProcessResult skipped = Host({"login", "--endpoint", endpoint, "--skip-ssl-validation"}, false);
  ASSERT_EQ(skipped.status, 0) << skipped.out;
  EXPECT_EQ(ordered_json::parse(ReadFile(config_file()))["SSLDisabled"], true);
  // No step of this test makes the folder, so the mode is the one the host gave it.
  EXPECT_EQ(ModeOf(config_dir()), 0700u);

  EXPECT_EQ(Host({"login"}).status, 1);
  EXPECT_EQ(Host({"login", "--endpoint", "http://127.0.0.1:1"}).status, 1);
}

TEST_F(HostTest, LoginHelpAndTheIdentityClientThePlugInUses) {
  const ProcessResult help = Host({"login", "--help"});
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage:\n  login --endpoint URL", 0), 0u) << help.out;
  struct stat st {};
  EXPECT_NE(stat(config_file().c_str(), &st), 0) << "help writes nothing";

  // The plug-in's documented defaults are kc / kc; a simulator insisting on them accepts the login.
  SimProcess sim({"--https-port", "0", "--iam-client", "kc:kc"});
  const ProcessResult login = Host({"login", "--endpoint", sim.https_url()});
  EXPECT_EQ(login.status, 0) << login.out << login.err;
}

// Writes a shell script that plays a plug-in. Called with the single word SendMetadata it prints
// the handshake and exits with handshake_status. Any other call prints the host's two variables
// and the arguments, then exits with 3, which differs from success and from the host's own failure
// status 1. The handshake stands in single quotes, so it must not contain one.
std::string FakePlugin(const TempDir& dir, const std::string& name, const std::string& handshake,
                       int handshake_status = 0) {
  const std::string path = dir.Join(name);
  WriteFile(path,
            "#!/bin/sh\n"
            "if [ \"$#\" = 1 ] && [ \"$1\" = SendMetadata ]; then printf '%s' '" +
                handshake + "'; exit " + std::to_string(handshake_status) +
                "; fi\n"
                "echo \"cli=$KAVEXCLOUD_CLI ns=$KAVEXCLOUD_PLUGIN_NAMESPACE args=$*\"\nexit 3\n");
  // WriteFile leaves the script without execute permission, and the host has to run it as a
  // program.
  chmod(path.c_str(), 0755);
  return path;
}

// A complete handshake for a plug-in called fake, version 1.2.3, with the command things in
// namespace fk. min_version is pasted in as raw JSON, so a test can demand a newer host, such as
// 9.0.0.
std::string Handshake(const std::string& min_version = R"({"Major":0,"Minor":13,"Build":1})") {
  return R"({"Name":"fake","Aliases":null,"Version":{"Major":1,"Minor":2,"Build":3},"MinCliVersion":)" + min_version +
         R"(,"Namespaces":[{"ParentName":"","Name":"fk","Aliases":null,"Description":"","Stage":""}],)"
         R"("Commands":[{"Namespace":"fk","Name":"things","Alias":"t","Aliases":null,"Description":"","Usage":"",)"
         R"("Flags":[],"Hidden":false,"Stage":""}],"SDKVersion":{"Major":0,"Minor":5,"Build":0},)"
         R"("DelegateBashCompletion":false,"PrivateEndpointSupported":true})";
}

TEST_F(HostTest, InstallsAPluginAfterItsHandshakeAndRunsItWithTheHostsVariables) {
  const std::string plugin = FakePlugin(dir_, "fake", Handshake());
  const ProcessResult installed = Host({"plugin", "install", plugin});
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  EXPECT_NE(installed.out.find("'fake' 1.2.3"), std::string::npos) << installed.out;
  EXPECT_EQ(ModeOf(config_dir() + "/plugins/fake/fake"), 0755u);

  // The host uses fk to find the plug-in and passes it on in a variable, so the script's own
  // arguments begin at things.
  const ProcessResult run = Host({"fk", "things", "--flag", "two words"});
  EXPECT_EQ(run.status, 3) << "the plug-in's exit status is the host's";
  EXPECT_EQ(run.out, "cli=kavexcloud ns=fk args=things --flag two words\n");

  const ProcessResult unknown = Host({"zz", "things"});
  EXPECT_EQ(unknown.status, 1);
  // This error is expected on standard error, while failed logins and installs are looked for on
  // standard output.
  EXPECT_NE(unknown.err.find("'zz' is not a registered command"), std::string::npos) << unknown.err;
}

TEST_F(HostTest, RefusesPluginsWithABadHandshake) {
  // Each case spoils one thing. The last has a valid handshake, so only its exit status 2 can be
  // the reason for the refusal.
  struct Case {
    std::string name, handshake;
    int status;
    std::string reason;
  } cases[] = {
      {"not-json", "SendMetadata", 0, "not a JSON object"},
      {"too-new", Handshake(R"({"Major":9,"Minor":0,"Build":0})"), 0, "needs kavexcloud 9.0.0"},
      {"no-namespace",
       R"({"Name":"x","Version":{"Major":1,"Minor":0,"Build":0},"MinCliVersion":{"Major":0,"Minor":1,"Build":0},"SDKVersion":{"Major":0,"Minor":5,"Build":0},"Namespaces":[],"Commands":[]})",
       0, "adds no namespace"},
      {"failing", Handshake(), 2, "ended with status 2"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = Host({"plugin", "install", FakePlugin(dir_, c.name, c.handshake, c.status)});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << c.name << ": " << r.out;
  }
  // All cases share one config folder, so this single check after the loop covers them together:
  // not even the plugins folder may appear.
  struct stat st {};
  EXPECT_NE(stat((config_dir() + "/plugins").c_str(), &st), 0) << "nothing installed";
}

TEST_F(HostTest, AcceptsTheRealPluginsHandshake) {
  const ProcessResult r = Host({"plugin", "install", VgCliPath()});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The version is compared as text, so it has to change together with the plug-in's own version.
  EXPECT_NE(r.out.find("'vg-cli' 0.4.0"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace vg::test::tools
