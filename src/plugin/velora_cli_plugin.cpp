/*
 * Describes the plug-in to its host and runs one command line. Run prepares the UI, the trace
 * logger and the help texts first, then builds the app on them and turns its result into an exit
 * status.
 */
#include "plugin/velora_cli_plugin.hpp"

#include "cli/exit_error.hpp"
#include "client/http_settings.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/terminal/streams.hpp"
#include "kit/trace/printer.hpp"
#include "plugin/commands/dispatch.hpp"
#include "plugin/commands/help.hpp"
#include "plugin/i18n/translate.hpp"
#include "plugin/metadata/catalogue.hpp"
#include "util/environment.hpp"

namespace vg::plugin {
namespace {

// The first variable that is set and not empty wins, in the order listed; the context's setting
// applies only when neither gives a value.
std::string TraceSetting(kit::plugin::PluginContext& context) {
  for (const char* name : {"KAVEXCLOUD_TRACE", "LUMORA_TRACE"}) {
    std::string v = util::Getenv(name);
    if (!v.empty()) return v;
  }
  return context.Trace();
}

void initTrace(kit::plugin::PluginContext& context) {
  kit::trace::SetLogger(kit::trace::NewLogger(TraceSetting(context), kit::terminal::ErrOutput()));
}

}  // namespace

kit::plugin::PluginMetadata VeloraCliPlugin::GetMetadata() {
  kit::plugin::PluginMetadata m;
  m.Name = "vg-cli";
  m.Aliases = metadata::PluginAliases();
  // The same version stands as text in Run ("0.4.0"), so the two have to change together.
  m.Version = {0, 4, 0};
  m.MinCliVersion = {0, 13, 1};
  m.Namespaces = metadata::Namespaces();
  m.Commands = metadata::GetPluginCommands();
  m.DelegateBashCompletion = false;
  m.PrivateEndpointSupported = true;
  return m;
}

int VeloraCliPlugin::Run(kit::plugin::PluginContext& context, const std::vector<std::string>& args) {
  // A UI passed to the constructor is kept; otherwise the standard one is made on the first run
  // and reused after that.
  if (!ui_) ui_ = kit::terminal::NewStdUI();
  initTrace(context);
  client::WarnAboutUnusableSettings(context);
  // The callback holds the context by reference, so it must not be called once the context is
  // gone.
  commands::initCustomizedHelp([&context] { return context.CLIName(); });

  cli::App app = commands::GetCliApp(context, *ui_);
  app.Version = "0.4.0";
  app.Writer = &ui_->Writer();
  app.ErrWriter = &kit::terminal::ErrOutput();

  // The app gets "vg" as its first word, ahead of the user's: {"gateways"} becomes {"vg",
  // "gateways"}.
  std::vector<std::string> words{"vg"};
  words.insert(words.end(), args.begin(), args.end());
  const util::Error err = app.Run(words);
  // A failure made by FailWithError has already been shown and carries status 1, so its status is
  // returned without a second message.
  if (const auto status = cli::ExitStatusOf(err)) return *status;
  if (err) {
    kit::trace::Logger().Println({i18n::T("Failing with error: "), err.text()});
    ui_->Say(kit::terminal::FailureColor(i18n::T("FAILED")));
  }
  return 0;
}

}  // namespace vg::plugin
