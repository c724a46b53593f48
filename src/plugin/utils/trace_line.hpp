#pragma once

#include <string>

namespace vg::plugin::utils {

// Writes one line to the process-wide trace (nothing when tracing is off).
void TraceLine(const std::string& text);

}  // namespace vg::plugin::utils
