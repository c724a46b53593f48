#pragma once

#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/ui.hpp"
#include "plugin/commands/action_map.hpp"

namespace vg::plugin::commands {

// This group's commands and their handlers for the dispatcher.
actionMap getConnectionMap(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

}  // namespace vg::plugin::commands
