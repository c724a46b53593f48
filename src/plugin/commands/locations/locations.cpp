#include "plugin/commands/locations/locations.hpp"

namespace vg::plugin::commands {

actionMap getLocationsMap(kit::plugin::PluginContext&, kit::terminal::UI&) { return {}; }

}  // namespace vg::plugin::commands
