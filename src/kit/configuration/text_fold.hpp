// Comparing names without regard to letter case, beyond ASCII.
#pragma once

#include <string_view>

namespace vg::kit::configuration {

// Equal when every character of one lower-cases to the same character as the other's.
bool EqualLower(std::string_view a, std::string_view b);
// Equal under simple case folding: characters match when their lower or their upper cases do
// (so "K", the Kelvin sign and "k" all match).
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace vg::kit::configuration
