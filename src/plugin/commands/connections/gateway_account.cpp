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
                                             const std::string& gatewayID, const std::string& version) {
  auto gateways = gateways::NewGateway(context, ui);
  auto gateway = gateways.Client->GetVeloraGatewaysID({.ID = gatewayID, .Version = version});
  if (!gateway) return gateway.error();
  return AccountOf(gateway->Payload.Crn);
}

bool IsCrossAccount(const std::string& gatewayAccount, const std::string& networkID,
                    const std::string& networkAccountID) {
  if (!networkID.empty() && AccountOf(networkID) != gatewayAccount) return true;
  return !networkAccountID.empty() && networkAccountID != gatewayAccount;
}

}  // namespace vg::plugin::commands::connections
