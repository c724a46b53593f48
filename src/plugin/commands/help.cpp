/*
 * Gives the help its translated templates and answers the help command. Setup replaces both
 * templates and wraps the current printer, so that help printed afterwards is first rendered into
 * a buffer, where the command name placeholder is filled in, and then written out. The headings
 * are translated while setup runs, so the language must be chosen before it.
 */
#include "plugin/commands/help.hpp"

#include <sstream>

#include "cli/exit_error.hpp"
#include "cli/help.hpp"
#include "plugin/i18n/translate.hpp"

namespace vg::plugin::commands {
namespace {

using i18n::T;

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again: X by XX turns aXbX into aXXbXX. The searched text must not be empty, or the
// loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// The words as a bracketed list, then stripped of the brackets at both ends: "gateway gw".
std::string WordsText(const std::vector<std::string>& words) {
  std::string text = "[";
  for (size_t i = 0; i < words.size(); ++i) text += (i ? " " : "") + words[i];
  text += "]";
  // Whole runs of brackets are stripped, so those typed at either end go too: the single word [a]
  // becomes [[a]] and then a.
  auto first = text.find_first_not_of('[');
  if (first == std::string::npos) return {};
  text.erase(0, first);
  auto last = text.find_last_not_of(']');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

}  // namespace

std::string HelpTemplate() {
  return T("NAME:") + "\n    {{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}} - {{.Description}}\n\n" +
         T("USAGE:") + "\n    {{.Usage}}\n{{with .VisibleFlags}}\n" + T("OPTIONS:") +
         "\n{{range .}}   {{.}}\n{{end}}{{end}}\n";
}

// The value given for CmdHelp is itself template text, so its {{.Name}} is filled in when the help
// is rendered, not during translation.
std::string SubcommandHelpTemplate() {
  return T("NAME:") + "\n   {{.Name}} - {{.Usage}}\n" + T("USAGE:") +
         "\n   {{.Name}} command [arguments...] [command options]\n{{if .Commands}}\n" + T("COMMANDS:") +
         "\n   {{range .VisibleCommands}}{{.Name}}{{with .Aliases}}{{range .}}, {{.}}{{end}}{{end}}{{ \"\\t\" }} "
         "{{.Description}}\n   {{end}}\n" +
         T("Enter '{{.CmdHelp}}' for more information about a command.", {{"CmdHelp", "{{.Name}} help [command]"}}) +
         "{{end}}\n\n";
}

void initCustomizedHelp(CLINameFunc cli_name) {
  cli::HelpSettings settings = cli::CurrentHelp();
  settings.CommandHelpTemplate = HelpTemplate();
  settings.AppHelpTemplate = SubcommandHelpTemplate();
  settings.Printer = [replaced = settings.Printer, cli_name = std::move(cli_name)](
                         std::ostream& out, const std::string& templ, const cli::TemplateValue& data) {
    std::ostringstream buffer;
    util::Error err = replaced(buffer, templ, data);
    out << ReplaceAll(buffer.str(), kCommandNamePlaceholder, cli_name ? cli_name() : std::string());
    return err;
  };
  cli::SetHelp(std::move(settings));
}

// Two or more words are refused with status 1 even when the first is a registered command.
util::Error HelpCommand::Run(cli::Context& c) const {
  const auto& args = c.Args();
  if (args.empty()) return cli::ShowAppHelp(c);
  if (args.size() == 1 && c.App().FindCommand(args.front())) return cli::ShowCommandHelp(c, args.front());
  std::string message = T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
                          {{"Command", WordsText(args)}, {"App", CLIName ? CLIName() : std::string()}});
  return cli::NewExitError(std::move(message), 1);
}

}  // namespace vg::plugin::commands
