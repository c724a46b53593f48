#include "plugin/commands/connections/connection.hpp"

namespace vg::plugin::commands {

actionMap getConnectionMap(kit::plugin::PluginContext&, kit::terminal::UI&) { return {}; }

}  // namespace vg::plugin::commands
