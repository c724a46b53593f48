// Which account a gateway belongs to, and whether a network lies in another one. A connection
// into another account opens the gateway's networks to that account, so the commands warn
// before they ask for or approve one.
#pragma once

#include <string>

#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/ui.hpp"
#include "util/result.hpp"

namespace vg::plugin::commands::connections {

// The account in the CRN of gateway `gateway_id`, "" when the CRN names none; the service's
// error when the gateway cannot be read.
util::Result<std::string> ReadGatewayAccount(kit::plugin::PluginContext& context, kit::terminal::UI& ui,
                                             const std::string& gateway_id, const std::string& version);

// A network named by CRN (`network_id`) whose account is not the gateway's, or a network account
// given outright that is not the gateway's.
bool IsCrossAccount(const std::string& gateway_account, const std::string& network_id,
                    const std::string& network_account_id);

}  // namespace vg::plugin::commands::connections
