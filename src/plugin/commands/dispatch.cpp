/*
 * Builds the application by joining two sources: the catalogue's records, which carry names, flags
 * and help texts, and the handler maps that the command groups supply. The two meet by command
 * name alone, and each handler is wrapped so that the login and cloud check runs first and its
 * exceptions and usage errors become exit errors. Handlers and wrappers hold the plugin context
 * and the UI by reference, so both must outlive the returned application.
 */
#include "plugin/commands/dispatch.hpp"

#include <exception>

#include "cli/exit_error.hpp"
#include "cli/help.hpp"
#include "kit/terminal/colors.hpp"
#include "plugin/commands/connections/connection.hpp"
#include "plugin/commands/gateways/gateway.hpp"
#include "plugin/commands/help.hpp"
#include "plugin/commands/locations/locations.hpp"
#include "plugin/errors/invalid_usage_error.hpp"
#include "plugin/i18n/translate.hpp"
#include "plugin/metadata/catalogue.hpp"
#include "plugin/utils/fail.hpp"

namespace vg::plugin::commands {

cli::App GetCliApp(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  cli::App app;
  app.Name = "${COMMAND_NAME} vg";
  app.Usage = i18n::T("Manage Velora Gateway service");

  actionMap actions{
      {"help", [&context](cli::Context& c) { return HelpCommand{[&context] { return context.CLIName(); }}.Run(c); }}};
  actions.append(getConnectionMap(context, ui));
  actions.append(getGatewayMap(context, ui));
  actions.append(getLocationsMap(context, ui));

  app.Commands = createActionCommands(metadata::GetCLICommands(), actions, context, ui);
  return app;
}

// Flattens the catalogue: a record with subcommands contributes only those, at its own position,
// and gets no command itself. A group of a and b followed by c gives a, b, c.
std::vector<cli::Command> createActionCommands(const std::vector<cli::Command>& records, const actionMap& actions,
                                               kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  std::vector<cli::Command> out;
  for (const auto& record : records) {
    if (!record.Subcommands.empty()) {
      auto nested = createActionCommands(record.Subcommands, actions, context, ui);
      std::move(nested.begin(), nested.end(), std::back_inserter(out));
      continue;
    }
    cli::Command c;
    c.Name = record.Name;
    // Aliases need no entry in the handler map, as the lookup below uses the name only.
    c.Aliases = record.Aliases;
    c.Usage = record.Usage;
    c.Description = record.Description;
    c.Category = record.Category;
    c.Flags = record.Flags;
    // Every catalogue name has a handler; a missing one still gets the pre-check and does nothing.
    const auto found = actions.find(record.Name);
    cli::ActionFunc handler = found != actions.end() ? found->second : [](cli::Context&) { return util::Error(); };
    c.Action = ActionWrapper(std::move(handler), context, ui);
    out.push_back(std::move(c));
  }
  return out;
}

cli::ActionFunc ActionWrapper(cli::ActionFunc handler, kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  return [handler = std::move(handler), &context, &ui](cli::Context& c) -> util::Error {
    // A failed check returns here, before the handler can ask the user anything or send a request.
    if (auto err = PreChecktRequirement(context, ui, c)) return err;

    util::Error result;
    try {
      result = handler(c);
    } catch (const std::exception& e) {
      return cli::NewExitError(e.what(), 1);
    } catch (...) {
      return cli::NewExitError("unknown failure", 1);
    }

    if (result.is<errors::InvalidUsageError>()) {
      ui.Failed(result.text());
      // The usage failure is already reported and its status 2 stands; the help shown after it
      // is a courtesy whose own failure would only hide that status.
      (void)cli::ShowCommandHelp(c, c.Command().Name);
      // The text has already been printed by Failed, so this error is left empty and carries only
      // the status.
      return cli::NewExitError("", 2);
    }
    return result;
  };
}

util::Error PreChecktRequirement(kit::plugin::PluginContext& context, kit::terminal::UI& ui, cli::Context&) {
  // Login is tested before the cloud type, so a logged-out user gets the login hint whatever the
  // cloud.
  if (context.IsLoggedIn()) {
    if (context.CloudType() == "public") return {};
    return utils::FailWithError(i18n::T("The operation is only supported in Kavex public cloud."), ui);
  }
  const std::string login = kit::terminal::CommandColor(context.CLIName() + " login");
  return utils::FailWithError(i18n::T("Not logged in. Use '{{.Command}}' to log in.", {{"Command", login}}), ui);
}

}  // namespace vg::plugin::commands
