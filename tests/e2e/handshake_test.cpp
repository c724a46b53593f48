/*
 * Runs the command-line binary in an empty home directory and checks that the lone argument
 * SendMetadata prints the golden document with status 0 and nothing on standard error, while an
 * extra word or lower case does not.
 */
#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace vg::test {
namespace {

TEST(Handshake, WritesTheWholeDocumentWithoutALogin) {
  TempDir home;
  // No host configuration file at all.
  const auto r = RunVgCli({"SendMetadata"},
                          WithEnv({{"KAVEXCLOUD_CONFIG_HOME", home.path()}, {"HOME", home.path()}, {"LANG", "C"}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Golden("handshake/en_US.json"));
  EXPECT_EQ(r.err, "");
}

TEST(Handshake, OnlyTheExactSingleWordIsAHandshake) {
  TempDir home;
  for (const auto& args : std::vector<std::vector<std::string>>{{"SendMetadata", "extra"}, {"sendmetadata"}}) {
    const auto r =
        RunVgCli(args, WithEnv({{"KAVEXCLOUD_CONFIG_HOME", home.path()}, {"HOME", home.path()}, {"LANG", "C"}}));
    // Just the document's absence is checked; status and error text are left open.
    EXPECT_EQ(r.out.find("\"SDKVersion\""), std::string::npos) << args[0];
  }
}

}  // namespace
}  // namespace vg::test
