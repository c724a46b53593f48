/*
 * Builds the location part of the command catalogue through Entry, one command for a single named
 * location and one for the list, both with the JSON output flag.
 */
#include "plugin/metadata/locations.hpp"

#include "plugin/metadata/common.hpp"

namespace vg::plugin::metadata {

std::vector<cli::Command> LocationCommands() {
  const char* cat = "Locations";
  return {
      // CMD_LOCATIONS_GET
      Entry("location", "loc", cat, "Retrieves location specific information", "location NAME [--output json]",
            {OutputJSON()}),
      // CMD_LOCATIONS_LIST
      Entry("locations", "locs", cat, "Lists locations for Velora Gateway service", "locations [--output json]",
            {OutputJSON()}),
  };
}

}  // namespace vg::plugin::metadata
