// What a plug-in offers the kit's start routine.
#pragma once

#include <string>
#include <vector>

#include "kit/plugin/metadata.hpp"

namespace vg::kit::plugin {

class PluginContext;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual PluginMetadata GetMetadata() = 0;
  // Runs one command. Commands that end the process with a status of their own hand it back
  // here instead of exiting deep inside the call chain; 0 otherwise.
  virtual int Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

}  // namespace vg::kit::plugin
