#pragma once

#include <memory>

#include "kit/plugin/plugin.hpp"

namespace vg::plugin {

class VeloraCliPlugin : public kit::plugin::Plugin {
 public:
  kit::plugin::PluginMetadata GetMetadata() override;
  int Run(kit::plugin::PluginContext& context, const std::vector<std::string>& args) override;
};

}  // namespace vg::plugin
