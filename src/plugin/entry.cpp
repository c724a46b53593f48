#include "plugin/entry.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "kit/plugin/start.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/terminal/streams.hpp"
#include "plugin/i18n/startup.hpp"
#include "plugin/velora_cli_plugin.hpp"

namespace vg::plugin {

int Main(int argc, char** argv) {
  kit::terminal::UseLargeOutputBuffer();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Catalogue texts are translated as they are built, so the locale is fixed first.
  if (auto err = i18n::InitTranslations()) {
    std::cerr << err.text() << "\n";
    return 1;
  }
  kit::terminal::InitColorSupport();
  VeloraCliPlugin plugin;
  return kit::plugin::StartWithArgs(plugin, args);
}

}  // namespace vg::plugin
