// A text in double quotes with escapes, the way the flag library's messages quote a bad value.
#pragma once

#include <string>
#include <string_view>

namespace vg::cli {

// Printable characters stay as they are; quotes, backslashes, control and invisible characters
// become escapes, and bytes that are not UTF-8 become \xNN.
std::string Quote(std::string_view text);

}  // namespace vg::cli
