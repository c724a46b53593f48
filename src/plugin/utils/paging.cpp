/*
 * Supplies the paging loop with its next start token, its page-limit error and the memory bound
 * for held output.
 */
#include "plugin/utils/paging.hpp"

#include <string>

#include "util/environment.hpp"
#include "util/url.hpp"

namespace vg::plugin::utils {

std::string GetNext(const std::optional<models::PageLink>& next) {
  if (!next || !next->Href) return "";
  const auto url = util::ParseURL(*next->Href);
  if (!url.ok()) return "";
  const auto query = url->Query();
  const auto start = query.find("start");
  // An empty value list is ruled out before front() is called; of a repeated parameter the first
  // value counts.
  if (start == query.end() || start->second.empty()) return "";
  return start->second.front();
}

util::Error TooManyPages() {
  return util::Error::Text("the listing was stopped after " + std::to_string(kMaxPages) +
                           " pages: the service still named a next page");
}

std::size_t ListingHeldInMemory() {
  const auto test_bound = util::ParseDecimal(util::Getenv("VG_TEST_LISTING_HELD_BYTES"));
  // Unset, unreadable, zero and negative settings all fall through to the built-in bound.
  if (test_bound && *test_bound > 0) return static_cast<std::size_t>(*test_bound);
  return kListingHeldInMemory;
}

}  // namespace vg::plugin::utils
