#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace vg::test::journeys {
namespace {

// CTest hands every test program the plug-in's path and the tools' folder; a lost variable would
// leave the journeys running whatever an older build left behind, or nothing at all.
TEST(TestEnvironment, EveryTestGetsThePluginAndTheToolsFolder) {
  const char* cli = std::getenv("VG_CLI_BIN");
  const char* tools = std::getenv("VG_TOOLS_DIR");
  ASSERT_NE(cli, nullptr);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(access(cli, X_OK), 0) << cli;
  for (const char* program : {"/vg-sim", "/kavexcloud"}) {
    EXPECT_EQ(access((std::string(tools) + program).c_str(), X_OK), 0) << tools << program;
  }
}

}  // namespace
}  // namespace vg::test::journeys
