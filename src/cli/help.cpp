/*
 * Renders help and version pages. The entry points turn the application or a command into a
 * TemplateValue tree and hand it to Print, which pairs it with one of the current templates and
 * calls the configured printer. The default printer, PrintHelp, parses the template, runs it and
 * sends the text through a ColumnWriter, which lines up the tab-separated parts. Templates,
 * printer and error stream live in one process-wide HelpSettings object.
 */
#include "cli/help.hpp"

#include "cli/column_writer.hpp"
#include "cli/exit_error.hpp"
#include "cli/template.hpp"
#include "util/environment.hpp"

namespace vg::cli {
namespace {

// The tab between names and description is written as a quoted literal inside an action, so the
// template parser resolves the escape. A command "list" with alias "ls" gives "list, ls", a tab
// and the description. Inside the inner range the dot is the alias itself.
constexpr const char* kAppHelpTemplate =
    "NAME:\n"
    "   {{.Name}} - {{.Usage}}\n"
    "\n"
    "USAGE:\n"
    "   {{.Name}} command [command options] [arguments...]\n"
    "{{if .Version}}\nVERSION:\n   {{.Version}}\n{{end}}"
    "{{if .VisibleCommands}}\nCOMMANDS:\n"
    "{{range .VisibleCommands}}   {{.Name}}{{with .Aliases}}{{range .}}, "
    "{{.}}{{end}}{{end}}{{\"\\t\"}}{{.Description}}\n{{end}}"
    "{{end}}";

// Usage fills the whole line under USAGE, so a command's Usage must spell out the complete call,
// name included.
constexpr const char* kCommandHelpTemplate =
    "NAME:\n"
    "   {{.Name}} - {{.Description}}\n"
    "\n"
    "USAGE:\n"
    "   {{.Usage}}\n"
    "{{if .VisibleFlags}}\nOPTIONS:\n{{range .VisibleFlags}}   {{.}}\n{{end}}{{end}}";

constexpr const char* kVersionTemplate = "{{.Name}} version {{.Version}}\n";

// The function-local static is built on first use, so callers do not depend on the initialization
// order of globals.
HelpSettings& Settings() {
  static HelpSettings settings = DefaultHelpSettings();
  return settings;
}

// The member pointer picks the template out of the copied settings. The application's Writer must
// not be null, and an empty Printer would throw when called.
util::Error Print(Context& c, std::string HelpSettings::*templ, const TemplateValue& data) {
  HelpSettings settings = CurrentHelp();  // a copy: the printer may be swapped while it runs
  return settings.Printer(*c.App().Writer, settings.*templ, data);
}

std::string TrimBlanks(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

}  // namespace

HelpSettings DefaultHelpSettings() {
  return {kAppHelpTemplate, kCommandHelpTemplate, kVersionTemplate, PrintHelp, &std::cerr};
}

const HelpSettings& CurrentHelp() { return Settings(); }

// Replaces every field at once; to change a single one, start from a copy of CurrentHelp() or
// DefaultHelpSettings().
void SetHelp(HelpSettings settings) { Settings() = std::move(settings); }

util::Error PrintHelp(std::ostream& out, const std::string& templ, const TemplateValue& data) {
  auto parsed = Template::Parse("help", templ);
  if (!parsed) return NewExitError(parsed.error().text(), 1);
  ColumnWriter writer(out);
  // Text reaches the writer piece by piece, so lines it has already let out remain printed if a
  // later node fails.
  auto err = parsed->Execute([&](std::string_view text) { writer.Write(text); }, data);
  if (err) {
    // Whatever the writer still holds back is dropped with the failure.
    const std::string debug = util::Getenv("CLI_TEMPLATE_ERROR_DEBUG");
    std::ostream* err_writer = CurrentHelp().ErrWriter;
    if (!debug.empty() && err_writer) {
      const auto* detail = err.as<TemplateError>();
      *err_writer << "CLI TEMPLATE ERROR: " << (detail ? detail->Describe() : err.text()) << '\n';
    }
    // A rendering failure is returned as success, so it does not change how the run ends.
    return {};
  }
  // Without this, a closing run of aligned lines would stay in the writer and never be printed.
  writer.Flush();
  return {};
}

// One-byte names get one hyphen, longer ones two. A value flag "output, o" becomes "--output
// value, -o value" before the tab.
std::string FlagDisplay(const Flag& flag) {
  std::string names;
  for (const auto& name : flag.Names()) {
    if (!names.empty()) names += ", ";
    names += (name.size() == 1 ? "-" : "--") + name;
    if (flag.Kind == FlagKind::Value) names += " value";
  }
  return names + "\t" + TrimBlanks(flag.Usage);
}

TemplateValue FlagValue(const Flag& flag) {
  return TemplateValue::MakeRecord("cli.Flag", {{"Name", flag.Name}, {"Usage", flag.Usage}}, FlagDisplay(flag));
}

// Recurses through the subcommands, so the value holds the whole tree below the command. Hidden
// flags stay in Flags and are left out of VisibleFlags only.
TemplateValue CommandValue(const Command& command) {
  TemplateValue::List flags, visible_flags, subcommands;
  for (const auto& flag : command.Flags) {
    flags.push_back(FlagValue(flag));
    if (!flag.Hidden) visible_flags.push_back(flags.back());
  }
  for (const auto& sub : command.Subcommands) subcommands.push_back(CommandValue(sub));
  // Members are moved in: a braced list would copy every nested value.
  TemplateValue::Members members;
  members.reserve(8);
  members.emplace_back("Name", command.Name);
  members.emplace_back("Aliases", TemplateValue::MakeTexts(command.Aliases));
  members.emplace_back("Usage", command.Usage);
  members.emplace_back("Description", command.Description);
  members.emplace_back("Category", command.Category);
  members.emplace_back("Flags", TemplateValue::MakeList(std::move(flags)));
  members.emplace_back("VisibleFlags", TemplateValue::MakeList(std::move(visible_flags)));
  members.emplace_back("Subcommands", TemplateValue::MakeList(std::move(subcommands)));
  return TemplateValue::MakeRecord("cli.Command", std::move(members));
}

TemplateValue AppValue(const App& app) {
  TemplateValue::List commands, visible;
  for (const auto& command : app.Commands) {
    commands.push_back(CommandValue(command));
    if (!command.Hidden) visible.push_back(commands.back());
  }
  TemplateValue::Members members;
  members.reserve(5);
  members.emplace_back("Name", app.Name);
  members.emplace_back("Usage", app.Usage);
  members.emplace_back("Version", app.Version);
  members.emplace_back("Commands", TemplateValue::MakeList(std::move(commands)));
  members.emplace_back("VisibleCommands", TemplateValue::MakeList(std::move(visible)));
  return TemplateValue::MakeRecord("cli.App", std::move(members));
}

util::Error ShowAppHelp(Context& c) { return Print(c, &HelpSettings::AppHelpTemplate, AppValue(c.App())); }

// An unknown name fails before anything is printed.
util::Error ShowCommandHelp(Context& c, const std::string& name) {
  if (name.empty()) return ShowAppHelp(c);
  const Command* command = c.App().FindCommand(name);
  if (!command) return NewExitError("No help topic for '" + name + "'", 3);
  return Print(c, &HelpSettings::CommandHelpTemplate, CommandValue(*command));
}

util::Error ShowVersion(Context& c) { return Print(c, &HelpSettings::VersionTemplate, AppValue(c.App())); }

// Only the first argument is used as the topic. An empty command name marks the application's own
// context.
util::Error HelpAction(Context& c) {
  if (c.NArg() > 0) return ShowCommandHelp(c, c.Args().front());
  if (!c.Command().Name.empty()) return ShowCommandHelp(c, c.Command().Name);
  return ShowAppHelp(c);
}

}  // namespace vg::cli
