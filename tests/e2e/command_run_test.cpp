// The command run end to end: pre-checks, parser outcomes and their exit statuses, on the real
// binary with a temporary host configuration.
#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/session.hpp"
#include "support/temp_dir.hpp"

namespace vg::test {
namespace {

// Starts the real command-line binary for each check and compares its exit status, standard output
// and standard error with fixed texts. The host configuration is a file in a temporary directory
// that the child process is pointed to, so a test writes it before its first run. The expected
// statuses are 1 for a failed pre-check, an unknown help topic or a configuration that does not
// parse, 3 for an unknown command, and 0 for help, the version and an undefined flag.
class CommandRun : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunVgCli(args, SessionEnv(dir_.path(), {}, input));
  }
  TempDir dir_;
};

TEST_F(CommandRun, PreChecksStopEveryCommandWithStatusOne) {
  const struct {
    nlohmann::ordered_json changes;
    std::string out;
  } cases[] = {
      {{{"IAMToken", ""}}, "FAILED\nNot logged in. Use 'kavexcloud login' to log in.\n\n"},
      {{{"CloudType", "private"}}, "FAILED\nThe operation is only supported in Kavex public cloud.\n\n"},
      {{{"CloudType", ""}}, "FAILED\nThe operation is only supported in Kavex public cloud.\n\n"},
  };
  for (const auto& c : cases) {
    // Each pass overwrites the configuration, so a case differs from the session defaults in one
    // key alone.
    WriteConfig(dir_.path(), SessionConfig(c.changes));
    const auto r = Run({"gateways"});
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CommandRun, HelpNeedsNoLoginButTheHelpCommandDoes) {
  WriteConfig(dir_.path(), SessionConfig({{"IAMToken", ""}}));
  const auto bare = Run({});
  EXPECT_EQ(bare.status, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(bare.out.rfind("NAME:\n   kavexcloud vg - Manage Velora Gateway service\n", 0), 0u) << bare.out;

  const auto switched = Run({"gateway", "--help"});
  EXPECT_EQ(switched.status, 0);
  EXPECT_NE(switched.out.find("kavexcloud vg gateway GATEWAY_ID [--output json]"), std::string::npos);

  EXPECT_EQ(Run({"help"}).status, 1);  // the pre-check runs for the help command
}

TEST_F(CommandRun, ParserOutcomesHaveTheirStatuses) {
  WriteConfig(dir_.path(), SessionConfig());
  const auto unknown = Run({"nosuch"});
  EXPECT_EQ(unknown.status, 3);
  EXPECT_EQ(unknown.err, "No help topic for 'nosuch'\n");

  // An undefined flag still ends with status 0; the text on standard output is what tells it from
  // success.
  const auto flag = Run({"gateways", "--bogus"});
  EXPECT_EQ(flag.status, 0);
  EXPECT_EQ(flag.out.rfind("Incorrect Usage: flag provided but not defined: -bogus\n\nNAME:\n", 0), 0u) << flag.out;
  // Seven is the length of the marker with its newline.
  EXPECT_EQ(flag.out.substr(flag.out.size() - 7), "FAILED\n");

  const auto topic = Run({"help", "nosuch"});
  EXPECT_EQ(topic.status, 1);
  EXPECT_EQ(topic.err, "'nosuch' is not a registered command. See 'kavexcloud help'.\n");

  const auto version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kavexcloud vg version 0.4.0\n");
}

TEST_F(CommandRun, AConfigurationThatIsNotJsonStopsTheRun) {
  WriteFile(dir_.Join("config.json"), "{ not json");
  const auto r = Run({"gateways"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("configuration error: ", 0), 0u) << r.err;
  // The run must leave the unparsable file exactly as it was.
  EXPECT_EQ(ReadFile(dir_.Join("config.json")), "{ not json");
}

}  // namespace
}  // namespace vg::test
