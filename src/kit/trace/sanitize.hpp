// Masking of secrets in trace text: the session's own secrets by value (secrets.hpp), then
// authorization, cookie and API key header lines, password/token/key/secret values in form and
// query strings, and such members in JSON (authorization too, and names written with escapes).
#pragma once

#include <string>
#include <string_view>

namespace vg::kit::trace {

inline constexpr std::string_view kPrivateDataPlaceholder = "[PRIVATE DATA HIDDEN]";

std::string Sanitize(std::string_view text);

}  // namespace vg::kit::trace
