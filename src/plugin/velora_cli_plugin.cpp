#include "plugin/velora_cli_plugin.hpp"

#include "plugin/metadata/catalogue.hpp"

namespace vg::plugin {

kit::plugin::PluginMetadata VeloraCliPlugin::GetMetadata() {
  kit::plugin::PluginMetadata m;
  m.Name = "vg-cli";
  m.Aliases = metadata::PluginAliases();
  m.Version = {0, 4, 0};
  m.MinCliVersion = {0, 13, 1};
  m.Namespaces = metadata::Namespaces();
  m.Commands = metadata::GetPluginCommands();
  m.DelegateBashCompletion = false;
  m.PrivateEndpointSupported = true;
  return m;
}

int VeloraCliPlugin::Run(kit::plugin::PluginContext&, const std::vector<std::string>&) { return 0; }

}  // namespace vg::plugin
