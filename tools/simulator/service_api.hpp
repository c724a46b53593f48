// The service's REST API under /v1: gateways, their connections, locations.
#pragma once

#include <string>

#include <httplib.h>

#include "simulator/simulator.hpp"

namespace vg::tools::simulator {

// Every route needs a valid bearer token (else 401) and a version query parameter (else 400).
void RegisterServiceRoutes(httplib::Server& server, Simulator& sim, const std::string& scheme);

}  // namespace vg::tools::simulator
