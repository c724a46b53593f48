// The identity service's token operation (POST /identity/token) and its discovery document.
#pragma once

#include <string>

#include <httplib.h>

#include "simulator/simulator.hpp"

namespace vg::tools::simulator {

void RegisterIdentityRoutes(httplib::Server& server, Simulator& sim, const std::string& scheme);

}  // namespace vg::tools::simulator
