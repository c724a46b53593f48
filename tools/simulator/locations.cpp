/*
 * Keeps the table of locations in memory and finds entries by exact name with a linear scan.
 */
#include "simulator/locations.hpp"

namespace vg::tools::simulator {

const std::vector<Location>& AllLocations() {
  // Built on the first call and const from then on, so the pointers FindLocation returns into it
  // stay valid while the program runs. Service::Seed deals out locations in this order, so moving
  // an entry changes where seeded gateways land.
  static const std::vector<Location> kLocations = {
      {"na-east", "North America East (Ashburn)", "na", {"na-east", "na-south", "na-north"}},
      {"na-south", "North America South (Dallas)", "na", {"na-south", "na-east"}},
      {"na-north", "North America North (Toronto)", "na", {"na-north", "na-east"}},
      {"eu-west", "Europe West (London)", "eu", {"eu-west", "eu-central"}},
      {"eu-central", "Europe Central (Frankfurt)", "eu", {"eu-central", "eu-west", "eu-south"}},
      {"eu-south", "Europe South (Madrid)", "eu", {"eu-south", "eu-central"}},
      {"ap-north", "Asia Pacific North (Tokyo)", "ap", {"ap-north", "ap-east"}},
      {"ap-east", "Asia Pacific East (Osaka)", "ap", {"ap-east", "ap-north"}},
      {"au-east", "Australia East (Sydney)", "ap", {"au-east"}},
      {"sa-east", "South America East (Sao Paulo)", "sa", {"sa-east"}},
  };
  return kLocations;
}

const Location* FindLocation(std::string_view name) {
  for (const auto& loc : AllLocations()) {
    if (loc.name == name) return &loc;
  }
  return nullptr;
}

}  // namespace vg::tools::simulator
