// Reading settings from the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vg::util {

// The variable's value; empty when it is unset.
std::string Getenv(const char* name);

// A decimal integer with an optional sign and nothing else around it; none when the text is
// not one or does not fit.
std::optional<long long> ParseDecimal(std::string_view text);

}  // namespace vg::util
