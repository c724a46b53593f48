// The UTF-8 rule both JSON readers share: bytes that are not well-formed UTF-8 are read as
// U+FFFD, one per byte, as the service's own encoder and the host's decoder treat them. The
// tree reader repairs the text before parsing; the direct reader only takes what needs no repair.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vg::models {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when there is none.
std::size_t WellFormedUtf8Length(std::string_view text, std::size_t i);

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD; nullopt
// when the text is already well-formed.
std::optional<std::string> RepairUtf8(std::string_view text);

}  // namespace vg::models
