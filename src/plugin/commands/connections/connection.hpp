// The connection commands: list, show, create, update and delete the connections of a gateway,
// and approve or reject, as the network's owner, a connection request from another account.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/context.hpp"
#include "client/connection/connection_client.hpp"
#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/ui.hpp"
#include "plugin/commands/action_map.hpp"
#include "util/result.hpp"

namespace vg::plugin::commands {

// This group's commands and their handlers for the dispatcher.
actionMap getConnectionMap(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

}  // namespace vg::plugin::commands

namespace vg::plugin::commands::connections {

// The handler of one connection command run. Each operation takes the parsed command line and
// returns no error, a usage error (the dispatcher shows the help, status 2) or an exit error.
struct Connection {
  kit::terminal::UI& UI;
  kit::plugin::PluginContext& Context;
  std::unique_ptr<client::connection::ConnectionClient> Client;
  std::string Version;

  util::Error List(cli::Context& c);     // connections GATEWAY_ID
  util::Error Get(cli::Context& c);      // connection GATEWAY_ID CONNECTION_ID
  util::Error Create(cli::Context& c);   // connection-create GATEWAY_ID --name ... --network-type ...
  util::Error Delete(cli::Context& c);   // connection-delete GATEWAY_ID CONNECTION_ID [-f]
  util::Error Set(cli::Context& c);      // connection-update GATEWAY_ID CONNECTION_ID --name NAME
  util::Error Approve(cli::Context& c);  // connection-approve GATEWAY_ID CONNECTION_ID
  util::Error Reject(cli::Context& c);   // connection-reject GATEWAY_ID CONNECTION_ID

 private:
  // The network owner's answer to a connection request: the progress line, the action, "OK"
  // and the `submitted` message (both message ids).
  util::Error Answer(cli::Context& c, const std::string& action, std::string_view progress, std::string_view submitted);
};

// A handler on the session's service endpoint and API version.
Connection NewConnection(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

}  // namespace vg::plugin::commands::connections
