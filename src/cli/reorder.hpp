// Lets a command's flags stand before, between or after its positional arguments: the flag
// library stops at the first positional argument, so the flags are moved in front first.
#pragma once

#include <string>
#include <vector>

#include "cli/command.hpp"

namespace vg::cli {

// The flag of `flags` that `word` names (one or two leading hyphens, a name, optionally "=" and a
// value), or null.
const Flag* FlagNamedBy(const std::vector<Flag>& flags, const std::string& word);

// Moves every word that names one of `flags` to the front, in their order. A value flag written
// without "=" takes the following word along unless that word begins with a hyphen; a boolean
// flag takes nothing along, so positional arguments never trade places. "--" and every word after
// it stay where they are.
std::vector<std::string> ReorderArgs(const std::vector<Flag>& flags, const std::vector<std::string>& words);

}  // namespace vg::cli
