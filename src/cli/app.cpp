/*
 * Runs a list of words by walking down the command tree. RunApp parses the application's flags and
 * looks up the first remaining word; RunCommand then runs that command's action, or goes back into
 * RunApp when the command has subcommands. Each level's context links to its parent's, and errors
 * return through the levels to App::Run.
 */
#include "cli/app.hpp"

#include "cli/context.hpp"
#include "cli/exit_error.hpp"
#include "cli/help.hpp"
#include "cli/reorder.hpp"
#include "util/safe_text.hpp"

namespace vg::cli {
namespace {

util::Error RunApp(App& app, const std::vector<std::string>& args, Context* parent);

// A help page printed after a flag error; only an exit error of its own replaces the flag error.
util::Error AfterUsageHelp(util::Error help_err, util::Error flag_err) {
  return ExitStatusOf(help_err) ? help_err : flag_err;
}

// Needs at least one word in the parent's arguments, the command's own name, which both branches
// skip; RunApp checks NArg() first.
util::Error RunCommand(Context& parent, const Command& command) {
  App& app = parent.App();
  if (!command.Subcommands.empty()) {
    // A command with subcommands is an application of its own, named after both.
    App sub;
    sub.Name = app.Name + " " + command.Name;
    sub.Usage = command.Usage;
    sub.Commands = command.Subcommands;
    sub.Action = command.Action;
    sub.Writer = app.Writer;
    sub.ErrWriter = app.ErrWriter;
    // The command's name stands where RunApp expects the program name: from {"gateway", "get",
    // "x"} it drops "gateway" and looks up "get".
    return RunApp(sub, parent.Args(), &parent);
  }

  std::vector<Flag> flags = command.Flags;
  if (!command.HideHelp) flags.push_back(HelpFlag());
  std::vector<std::string> words(parent.Args().begin() + 1, parent.Args().end());
  words = ReorderArgs(flags, words);
  FlagSet set(flags);
  util::Error flag_err = set.Parse(std::move(words));
  // Built before the flag error is looked at, since the help page needs a context too.
  Context c(app, &command, std::move(set), &parent);
  if (flag_err) {
    *app.Writer << "Incorrect Usage: " << util::SafeText(flag_err.text()) << "\n\n";
    return AfterUsageHelp(ShowCommandHelp(c, command.Name), flag_err);
  }
  if (!command.HideHelp && c.Bool(HelpFlag().Names().front())) return ShowCommandHelp(c, command.Name);
  return command.Action ? command.Action(c) : HelpAction(c);
}

util::Error RunApp(App& app, const std::vector<std::string>& args, Context* parent) {
  std::vector<Flag> flags;
  if (!app.Version.empty()) flags.push_back(VersionFlag());
  FlagSet set(flags);
  util::Error flag_err = set.Parse(args.empty() ? args : std::vector<std::string>(args.begin() + 1, args.end()));
  Context c(app, nullptr, std::move(set), parent);
  if (flag_err) {
    *app.Writer << "Incorrect Usage. " << util::SafeText(flag_err.text()) << "\n\n";
    return AfterUsageHelp(ShowAppHelp(c), flag_err);
  }
  if (c.Bool(VersionFlag().Names().front())) return ShowVersion(c);
  if (c.NArg() > 0) {
    if (const Command* command = app.FindCommand(c.Args().front())) return RunCommand(c, *command);
  }
  // Also reached when the first word matches no command, so the action can find unknown words in
  // its arguments.
  return app.Action ? app.Action(c) : HelpAction(c);
}

}  // namespace

util::Error App::Run(const std::vector<std::string>& args) {
  // Nested levels call RunApp, not Run, so an exit error's message is written once.
  util::Error err = RunApp(*this, args, nullptr);
  // Both messages may quote the user's words: shown, never obeyed by the terminal.
  if (err.is<ExitError>() && !err.text().empty()) *ErrWriter << util::SafeText(err.text()) << '\n';
  return err;
}

const Command* App::FindCommand(std::string_view name) const {
  for (const auto& command : Commands) {
    // Points into Commands, so changing that vector can leave it dangling; the first match wins.
    if (command.HasName(name)) return &command;
  }
  return nullptr;
}

std::vector<const Command*> App::VisibleCommands() const {
  std::vector<const Command*> visible;
  for (const auto& command : Commands) {
    if (!command.Hidden) visible.push_back(&command);
  }
  return visible;
}

}  // namespace vg::cli
