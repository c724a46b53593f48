#include "plugin/entry.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "kit/plugin/start.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/terminal/streams.hpp"
#include "os/arguments.hpp"
#include "os/interrupt.hpp"
#include "os/standard_handles.hpp"
#include "plugin/i18n/startup.hpp"
#include "plugin/velora_cli_plugin.hpp"
#include "util/memory_reserve.hpp"

namespace vg::plugin {

int Main(int argc, char** argv) {
  os::PrepareStandardHandles();
  os::EndRunOnInterrupt();
  kit::terminal::InitOutputStreams();
  util::HoldMemoryReserve(8 << 20);  // a parsed page of 60,000 gateways needs about 1 MiB to be let go
  std::vector<std::string> args = os::CommandArguments(argc, argv);
  // Catalogue texts are translated as they are built, so the locale is fixed first.
  if (auto err = i18n::InitTranslations()) {
    std::cerr << err.text() << "\n";
    return 1;
  }
  kit::terminal::InitColorSupport();
  VeloraCliPlugin plugin;
  return kit::terminal::FinishOutput(kit::plugin::StartWithArgs(plugin, args));
}

}  // namespace vg::plugin
