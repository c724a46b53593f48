#pragma once

#include <string_view>

namespace vg::kit::plugin {

// Compares two dot-separated version texts piece by piece as decimal numbers; a missing piece
// or one that is not a number counts as 0. Gives 1, 0 or -1 as `first` is greater, equal or less.
int compareVersion(std::string_view first, std::string_view second);

}  // namespace vg::kit::plugin
