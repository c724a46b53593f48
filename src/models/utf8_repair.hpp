// The UTF-8 rule both JSON readers share (util/json_text): bytes that are not well-formed UTF-8
// are read as U+FFFD, one per byte, as the service's own encoder and the host's decoder treat
// them. The tree reader repairs the text before parsing; the direct reader only takes what needs
// no repair, and asks here, a table lookup a sequence, whether a sequence does.
#pragma once

#include <cstddef>
#include <string_view>

namespace vg::models {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when there is none.
std::size_t WellFormedUtf8Length(std::string_view text, std::size_t i);

}  // namespace vg::models
