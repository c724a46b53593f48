// The gateway commands: list, show, create, delete and update the user's gateways. A handler
// is made afresh for every command run; the connection commands make one too, to read the CRN
// of a gateway:
//
//   auto gw = gateways::NewGateway(context, ui);
//   auto found = gw.Client->GetVeloraGatewaysID({.ID = id, .Version = gw.Version});
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "cli/context.hpp"
#include "client/gateway/gateway_client.hpp"
#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/ui.hpp"
#include "models/gateway.hpp"
#include "plugin/commands/action_map.hpp"
#include "util/result.hpp"

namespace vg::plugin::commands::gateways {

class Gateway {
 public:
  Gateway(kit::terminal::UI& ui, kit::plugin::PluginContext& context,
          std::unique_ptr<client::gateway::GatewayClient> client, std::string version);

  // Each returns no error, a usage error (the dispatcher adds the help, status 2) or an exit
  // error (status 1, the failure already printed).
  util::Error List(cli::Context& c);    // gateways [--output json]
  util::Error Get(cli::Context& c);     // gateway GATEWAY_ID [--output json]
  util::Error Create(cli::Context& c);  // gateway-create --name --location [--routing] [--resource-group-id] [--output]
  util::Error Delete(cli::Context& c);  // gateway-delete GATEWAY_ID [-f]
  util::Error Set(cli::Context& c);     // gateway-update GATEWAY_ID [--name] [--routing] [--output]

  kit::terminal::UI& UI;
  kit::plugin::PluginContext& Context;
  std::unique_ptr<client::gateway::GatewayClient> Client;
  std::string Version;  // sent with every operation
};

// A handler over the service endpoint of the session and the API version of the environment.
Gateway NewGateway(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

// One gateway as a two-column label/value table, labels in the session's language, to the UI's
// output or to `out`.
void PrintGateway(kit::terminal::UI& ui, const models::Gateway& gw);
void PrintGateway(std::ostream& out, const models::Gateway& gw);

}  // namespace vg::plugin::commands::gateways

namespace vg::plugin::commands {

// This group's commands and their handlers for the dispatcher.
actionMap getGatewayMap(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

}  // namespace vg::plugin::commands
