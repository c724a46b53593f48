// The location commands: the locations in which the service can place gateways, and one
// location with the locations from which local connections can be made.
#pragma once

#include <memory>
#include <string>

#include "cli/context.hpp"
#include "client/locations/locations_client.hpp"
#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/ui.hpp"
#include "models/locations.hpp"
#include "plugin/commands/action_map.hpp"
#include "util/result.hpp"

namespace vg::plugin::commands::locations {

class Locations {
 public:
  Locations(kit::terminal::UI& ui, kit::plugin::PluginContext& context,
            std::unique_ptr<client::locations::LocationsClient> client, std::string version);

  util::Error List(cli::Context& c);  // locations [--output json]
  util::Error Get(cli::Context& c);   // location NAME [--output json]

  kit::terminal::UI& UI;
  kit::plugin::PluginContext& Context;
  std::unique_ptr<client::locations::LocationsClient> Client;
  std::string Version;  // sent with every operation
};

// A handler over the service endpoint of the session and the API version of the environment.
Locations NewLocations(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

// The list as one table: location, type and billing location under bold headers.
void PrintLocations(kit::terminal::UI& ui, const std::vector<models::Locations>& locations);

// One location: its own label/value table, the header of the local connection locations and,
// when the service sent that list (even empty), a table of its entries.
void PrintLocationDetail(kit::terminal::UI& ui, const models::LocationDetail& detail);

}  // namespace vg::plugin::commands::locations

namespace vg::plugin::commands {

// This group's commands and their handlers for the dispatcher.
actionMap getLocationsMap(kit::plugin::PluginContext& context, kit::terminal::UI& ui);

}  // namespace vg::plugin::commands
