// The plug-in's help: its two page templates, the printer that puts the host command's name into
// every text the parser prints, and the command "help".
#pragma once

#include <functional>
#include <string>

#include "cli/context.hpp"
#include "util/result.hpp"

namespace vg::plugin::commands {

// The host command's name (for example kavexcloud), read from the session when needed.
using CLINameFunc = std::function<std::string()>;

// The placeholder usage lines and the application's name carry for the host command's name.
inline constexpr std::string_view kCommandNamePlaceholder = "${COMMAND_NAME}";

// The page of one command and the application page, assembled from pieces translated with the
// plug-in's T in its current locale.
std::string HelpTemplate();
std::string SubcommandHelpTemplate();

// Installs both templates and a printer that renders through the printer it replaces, then
// replaces every "${COMMAND_NAME}" by cli_name(). Called once per run, before the application runs.
void initCustomizedHelp(CLINameFunc cli_name);

struct HelpCommand {
  CLINameFunc CLIName;

  // No argument: the application help. One command name or alias: that command's help.
  // Anything else: an exit error with status 1 naming the words and pointing at "<cli> help".
  util::Error Run(cli::Context& c) const;
};

}  // namespace vg::plugin::commands
