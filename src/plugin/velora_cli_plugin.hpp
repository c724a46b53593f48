#pragma once

#include <memory>

#include "kit/plugin/plugin.hpp"
#include "kit/terminal/ui.hpp"

namespace vg::plugin {

class VeloraCliPlugin : public kit::plugin::Plugin {
 public:
  VeloraCliPlugin() = default;
  // A plug-in that talks through `ui` instead of the standard streams.
  explicit VeloraCliPlugin(std::unique_ptr<kit::terminal::UI> ui) : ui_(std::move(ui)) {}

  kit::plugin::PluginMetadata GetMetadata() override;
  int Run(kit::plugin::PluginContext& context, const std::vector<std::string>& args) override;

 private:
  std::unique_ptr<kit::terminal::UI> ui_;
};

}  // namespace vg::plugin
