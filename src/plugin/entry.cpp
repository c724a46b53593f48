#include "plugin/entry.hpp"

#include <string>
#include <vector>

#include "kit/plugin/start.hpp"
#include "plugin/velora_cli_plugin.hpp"

namespace vg::plugin {

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  VeloraCliPlugin plugin;
  return kit::plugin::StartWithArgs(plugin, args);
}

}  // namespace vg::plugin
