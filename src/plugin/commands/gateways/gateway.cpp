#include "plugin/commands/gateways/gateway.hpp"

namespace vg::plugin::commands {

actionMap getGatewayMap(kit::plugin::PluginContext&, kit::terminal::UI&) { return {}; }

}  // namespace vg::plugin::commands
