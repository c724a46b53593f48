/*
 * Checks the command list that the plug-in offers: its order, the independence of each returned
 * copy, and the conversion of nested commands into the flat form with value-taking flags marked.
 */
#include "plugin/metadata/catalogue.hpp"

#include <gtest/gtest.h>

namespace vg::plugin::metadata {
namespace {

// A hyphen has a lower byte value than "s", so "connection-update" comes before "connections".
// "help" stands outside the sorting, or it would precede "location".
TEST(Catalogue, SortsServiceCommandsByBytesAndKeepsHelpLast) {
  std::vector<std::string> names;
  for (const auto& c : GetCLICommands()) names.push_back(c.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"connection", "connection-approve", "connection-create",
                                             "connection-delete", "connection-reject", "connection-update",
                                             "connections", "gateway", "gateway-create", "gateway-delete",
                                             "gateway-update", "gateways", "location", "locations", "help"}));
}

TEST(Catalogue, CopiesAreIndependent) {
  auto first = GetCLICommands();
  first[0].Name = "changed";
  first[0].Flags.clear();
  const auto second = GetCLICommands();
  EXPECT_EQ(second[0].Name, "connection");
  EXPECT_EQ(second[0].Flags.size(), 1u);
}

// The group itself disappears and its leaf takes its place, so one command comes out.
TEST(Catalogue, PluginViewFlattensSubcommandsAndMarksValueFlags) {
  cli::Command group;
  group.Name = "group";
  cli::Command leaf;
  leaf.Name = "leaf";
  leaf.Flags = {{cli::FlagKind::Bool, "force, f", "d"}, {cli::FlagKind::Value, "name", "n"}};
  group.Subcommands = {leaf};
  const auto out = getPluginCommands({group});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Name, "leaf");
  EXPECT_EQ(out[0].Alias, "");
  EXPECT_FALSE(out[0].Flags[0].HasValue);
  EXPECT_TRUE(out[0].Flags[1].HasValue);
  EXPECT_EQ(out[0].NameAndAliases(), std::vector<std::string>{"leaf"});
}

}  // namespace
}  // namespace vg::plugin::metadata
