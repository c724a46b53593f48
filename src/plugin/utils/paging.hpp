#pragma once

#include <optional>
#include <string>

#include "models/pages.hpp"

namespace vg::plugin::utils {

// The start token of the next page: the decoded "start" query parameter of the page's next
// link; "" (the last page) for no link or any link that cannot be read.
std::string GetNext(const std::optional<models::PageLink>& next);

}  // namespace vg::plugin::utils
