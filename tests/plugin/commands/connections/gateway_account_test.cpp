/*
 * Runs IsCrossAccount over a table of gateway account, network ID and network account ID.
 */
#include "plugin/commands/connections/gateway_account.hpp"

#include <gtest/gtest.h>

namespace vg::plugin::commands::connections {
namespace {

// The account of a network ID is read from its "a/" segment, so "a/abc" belongs to gateway account
// "abc". One foreign reference is enough: the own network with account "xyz" is cross-account, and
// so is the other network with account "abc". Neither reference overrules the other.
TEST(IsCrossAccount, ComparesEveryGivenNetworkReferenceWithTheGatewaysAccount) {
  const std::string own = "crn:v1:public:is:us-south:a/abc::vpc:r1";
  const std::string other = "crn:v1:public:is:us-south:a/xyz::vpc:r1";
  const struct {
    std::string gateway_account, networkID, network_account_id;
    bool cross;
  } cases[] = {
      {"abc", own, "", false},
      {"abc", other, "", true},
      {"abc", "", "abc", false},
      {"abc", "", "xyz", true},
      {"abc", own, "xyz", true},
      {"abc", other, "abc", true},
      // A network ID that names no account is someone else's, unless the gateway names none either.
      {"abc", "classic-net", "", true},
      {"", "classic-net", "", false},
      {"", own, "", true},
      {"abc", "", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCrossAccount(c.gateway_account, c.networkID, c.network_account_id), c.cross)
        << c.gateway_account << " / " << c.networkID << " / " << c.network_account_id;
  }
}

}  // namespace
}  // namespace vg::plugin::commands::connections
