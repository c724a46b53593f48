// The command-line parser on any words. The input is the list of words after "vg", split at NUL
// bytes. The application is the plug-in's own (every command, alias and flag of its catalogue,
// its help pages and the help command); the service commands' handlers are replaced by ones
// that read every option the real handlers read, so nothing leaves the process. Any words give
// a run that ends normally, with no status or one of 0 to 3.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support.hpp"
#include "cli/app.hpp"
#include "cli/exit_error.hpp"
#include "cli/help.hpp"
#include "plugin/commands/help.hpp"
#include "plugin/metadata/catalogue.hpp"
#include "plugin/utils/options.hpp"

namespace {

using namespace vg;
using fuzz::Check;

util::Error ReadOptions(cli::Context& c) {
  namespace u = plugin::utils;
  for (const util::Error& err :
       {u::GetName(c).error(), u::GetLocation(c).error(), u::GetNetworkType(c).error(), u::GetRouting(c).error()}) {
    if (err) return err;
  }
  (void)u::GetNetworkId(c);
  (void)u::GetNetworkAccountID(c);
  (void)u::GetResourceGroupID(c);
  (void)u::IsJSONOutput(c);
  for (const auto& arg : c.Args()) (void)u::GetAccountIDFromCrn(arg);
  return {};
}

cli::App& Application() {
  static cli::App app = [] {
    plugin::commands::initCustomizedHelp([] { return std::string("kavexcloud"); });
    cli::App a;
    a.Name = "${COMMAND_NAME} vg";
    a.Usage = "Manage Velora Gateway service";
    a.Commands = plugin::metadata::GetCLICommands();
    for (auto& command : a.Commands) {
      if (command.Name == "help") {
        command.Action = [](cli::Context& c) {
          return plugin::commands::HelpCommand{[] { return std::string("kavexcloud"); }}.Run(c);
        };
      } else {
        command.Action = ReadOptions;
      }
    }
    return a;
  }();
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KAVEXCLOUD_COLOR", "false", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"vg"};
  std::string_view rest = fuzz::AsText(data, size);
  while (!rest.empty() && args.size() < 64) {
    const auto end = rest.find('\0');
    args.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  std::ostringstream out, err;
  cli::App& app = Application();
  app.Writer = &out;
  app.ErrWriter = &err;
  const util::Error result = app.Run(args);
  if (result) (void)result.text();
  const auto status = cli::ExitStatusOf(result);
  Check(!status || (*status >= 0 && *status <= 3), "a run ended with a status outside 0 to 3", err.str());
  // The words come from outside: whatever they hold, the terminal gets no control character
  // but tab and line feed (colours are off here).
  for (const std::string& shown : {out.str(), err.str()}) {
    Check(fuzz::FindControl(shown) == std::string::npos, "a control character from the words reached the terminal",
          shown);
  }
  return 0;
}
