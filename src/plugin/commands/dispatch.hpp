// Turns the catalogue into the runnable application: every command bound to its handler inside
// the common wrapper (pre-check, crash handling, usage errors).
#pragma once

#include <vector>

#include "cli/app.hpp"
#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/ui.hpp"
#include "plugin/commands/action_map.hpp"

namespace vg::plugin::commands {

cli::App GetCliApp(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

std::vector<cli::Command> createActionCommands(const std::vector<cli::Command>& records, const actionMap& actions,
                                               kit::plugin::PluginContext& context, kit::terminal::UI& ui);

// The handler inside the pre-check; a crash becomes exit status 1 with its text, a usage error
// "FAILED", its text and the command's help with exit status 2.
cli::ActionFunc ActionWrapper(cli::ActionFunc handler, kit::plugin::PluginContext& context, kit::terminal::UI& ui);

// Logged in and on the public cloud, or the failure that stops the command.
util::Error PreChecktRequirement(kit::plugin::PluginContext& context, kit::terminal::UI& ui, cli::Context& c);

}  // namespace vg::plugin::commands
