// A connection as a two-column label/value table.
#pragma once

#include <ostream>

#include "kit/terminal/ui.hpp"
#include "models/connection.hpp"

namespace vg::plugin::commands::connections {

// Name, network ID, network account ID, network type, connection ID, status and request
// status; the network ID, the network account ID and the request status only when not empty.
// The values are the service's and are printed with their control characters made visible.
void print(kit::terminal::UI& ui, const models::Connection& gwc);
// The same into `out` (a listing's held output).
void print(std::ostream& out, const models::Connection& gwc);

}  // namespace vg::plugin::commands::connections
