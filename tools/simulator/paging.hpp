// List pages: the limit and start query parameters, and cutting a sorted list into a page.
// The start token is the creation sequence number of the page's first entry, so a page that
// is fetched after entries were deleted still starts in the right place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace vg::tools::simulator {

inline constexpr int kMaxPageSize = 100;

struct PageSpec {
  std::optional<std::uint64_t> start;
  int limit = 0;
};

// Reads limit (1 to 100; `default_limit` when absent) and start; a bad value is a 400.
util::Result<PageSpec> ParsePageSpec(const std::optional<std::string>& limit, const std::optional<std::string>& start,
                                     int default_limit);

template <class T>
struct Page {
  std::vector<T> items;
  std::optional<std::uint64_t> next_start;
  std::size_t total = 0;
  int limit = 0;
};

// `all` is sorted by `seq_of`; the page holds the entries from the start token on.
template <class T, class SeqOf>
Page<T> CutPage(std::vector<T> all, const PageSpec& rule, SeqOf seq_of) {
  Page<T> page;
  page.total = all.size();
  page.limit = rule.limit;
  std::size_t i = 0;
  if (rule.start) {
    while (i < all.size() && seq_of(all[i]) < *rule.start) ++i;
  }
  for (; i < all.size() && page.items.size() < std::size_t(rule.limit); ++i) page.items.push_back(std::move(all[i]));
  if (i < all.size()) page.next_start = seq_of(all[i]);
  return page;
}

}  // namespace vg::tools::simulator
