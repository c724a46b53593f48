/*
 * Compares accounts taken from CRNs: the gateway's is read from the service and parsed out of its
 * CRN, then set against the account in a network's CRN or one given directly.
 */
#include "plugin/commands/connections/gateway_account.hpp"

#include "plugin/commands/gateways/gateway.hpp"
#include "plugin/utils/options.hpp"

namespace vg::plugin::commands::connections {
namespace {

// A CRN without an account segment counts as no account at all.
std::string AccountOf(const std::string& crn) {
  auto account = utils::GetAccountIDFromCrn(crn);
  return account ? *account : std::string();
}

}  // namespace

util::Result<std::string> ReadGatewayAccount(kit::plugin::PluginContext& context, kit::terminal::UI& ui,
                                             const std::string& gateway_id, const std::string& version) {
  auto gateways = gateways::NewGateway(context, ui);
  auto gateway = gateways.Client->GetVeloraGatewaysID({.ID = gateway_id, .Version = version});
  if (!gateway) return gateway.error();
  return AccountOf(gateway->Payload.Crn);
}

bool IsCrossAccount(const std::string& gateway_account, const std::string& network_id,
                    const std::string& network_account_id) {
  // With gateway account "a1", a network CRN that names no account yields "" and counts as
  // cross-account; an empty network_id skips this test.
  if (!network_id.empty() && AccountOf(network_id) != gateway_account) return true;
  return !network_account_id.empty() && network_account_id != gateway_account;
}

}  // namespace vg::plugin::commands::connections
