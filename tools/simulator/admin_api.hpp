// The simulator's own endpoints under /__sim/ (no token needed; the server listens on the loopback
// address only): statistics, the request log, armed faults, forced token expiry, the users.
#pragma once

#include <httplib.h>

#include "simulator/simulator.hpp"

namespace vg::tools::simulator {

void RegisterAdminRoutes(httplib::Server& server, Simulator& sim);

}  // namespace vg::tools::simulator
