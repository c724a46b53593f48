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

// A time setting in whole seconds: ParseDecimal, except that a number too large for it reads as
// the largest one rather than as none (a limit that long is meant as no limit).
std::optional<long long> ParseWholeSeconds(std::string_view text);

// The longest time limit kept as one, about 31 years: every clock and libcurl option holds it.
// A setting beyond it means no limit.
inline constexpr long long kMaxClockSeconds = 1'000'000'000;

}  // namespace vg::util
