#pragma once

#include <optional>
#include <string>

#include "models/pages.hpp"
#include "util/result.hpp"

namespace vg::plugin::utils {

// The start token of the next page: the decoded "start" query parameter of the page's next
// link; "" (the last page) for no link or any link that cannot be read.
std::string GetNext(const std::optional<models::PageLink>& next);

// The most pages one listing fetches: 500,000 records at the service's page size of 50.
inline constexpr std::size_t kMaxPages = 10000;

// The error of a listing that still had a next page after kMaxPages.
util::Error TooManyPages();

}  // namespace vg::plugin::utils
