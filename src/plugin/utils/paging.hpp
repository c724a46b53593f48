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

// The most bytes of a listing's rendered output held in memory while its pages come in; past it
// the output waits in an unlinked temporary file (util::BlockStream).
inline constexpr std::size_t kListingHeldInMemory = std::size_t{32} << 20;

// kListingHeldInMemory, or for tests VG_TEST_LISTING_HELD_BYTES when it is a positive number.
std::size_t ListingHeldInMemory();

}  // namespace vg::plugin::utils
