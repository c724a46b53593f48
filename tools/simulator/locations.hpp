// The fixed set of locations the simulated service offers, each with the locations from which
// a locally routed gateway there accepts connections.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vg::tools::simulator {

struct Location {
  std::string name;
  std::string display_name;
  std::string billing_location;
  std::vector<std::string> local_connection_locations;  // names, the location itself first
};

const std::vector<Location>& AllLocations();
// Null when no location has that name.
const Location* FindLocation(std::string_view name);

}  // namespace vg::tools::simulator
