// Help and version output. Both go through one replaceable printing function with replaceable
// templates, so an application can change the pages or post-process every text it prints.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "cli/app.hpp"
#include "cli/context.hpp"
#include "cli/template_value.hpp"
#include "util/result.hpp"

namespace vg::cli {

// Prints `data` through the template `templ` to `out`.
using HelpPrinterFunc =
    std::function<util::Error(std::ostream& out, const std::string& templ, const TemplateValue& data)>;

struct HelpSettings {
  std::string AppHelpTemplate;      // rendered with the application
  std::string CommandHelpTemplate;  // rendered with one command
  std::string VersionTemplate;      // rendered with the application
  HelpPrinterFunc Printer;
  std::ostream* ErrWriter = nullptr;  // where template failures are reported when asked for
};

// The parser's own templates and printer.
HelpSettings DefaultHelpSettings();

// The process-wide settings: set once before the application runs, read by every help output.
const HelpSettings& CurrentHelp();
void SetHelp(HelpSettings settings);

// The parser's printing function: renders the template through a column writer. A template that
// does not parse gives an exit error (status 1); a failure while rendering ends the output there
// and is reported on ErrWriter only when CLI_TEMPLATE_ERROR_DEBUG is set.
util::Error PrintHelp(std::ostream& out, const std::string& templ, const TemplateValue& data);

// The values templates see. An application has Name, Usage, Version, Commands and
// VisibleCommands; a command has Name, Aliases, Usage, Description, Category, Flags and
// VisibleFlags; a flag has Name and Usage and is inserted as its display line.
TemplateValue AppValue(const App& app);
TemplateValue CommandValue(const Command& command);
TemplateValue FlagValue(const Flag& flag);

// A flag's names with their hyphens ("value" after each name of a value flag), a tab, and its
// description: "--output value\tSpecify ...", "--force, -f\tForce ...".
std::string FlagDisplay(const Flag& flag);

// The entry points; all print to the application's Writer.
util::Error ShowAppHelp(Context& c);
// The help of the command named `name` (or aliased so); an exit error with status 3 when there is
// no such command; the application help when `name` is empty.
util::Error ShowCommandHelp(Context& c, const std::string& name);
util::Error ShowVersion(Context& c);

// The default action: help on the first argument when there is one, otherwise the running
// command's help, or the application help at the top.
util::Error HelpAction(Context& c);

}  // namespace vg::cli
