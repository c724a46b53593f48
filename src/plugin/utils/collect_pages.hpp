// Paging through a list operation: one request per page, each with the start token the
// previous page's next link gave, until a page has none.
#pragma once

#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plugin/utils/paging.hpp"
#include "util/result.hpp"

namespace vg::plugin::utils {

// `fetch(start)` sends one list request ("" for the first page) and returns the operation's
// result, whose Payload is the page; `items` picks the page's records, which are handed to
// `take(records)` page by page, in the order received (pages without any are skipped). The
// first request's error, if any. A next link that repeats a token already sent ends the paging,
// as it would otherwise never end; a service that hands out a fresh token every time is stopped
// with an error once kMaxPages pages have come and it still names a next one.
template <class Fetch, class Page, class Item, class Take>
util::Error ForEachPage(Fetch&& fetch, std::optional<std::vector<Item>> Page::*items, Take&& take) {
  std::set<std::string> sent;
  std::string start;
  do {
    if (sent.size() == kMaxPages) return TooManyPages();
    sent.insert(start);
    auto page = fetch(start);
    if (!page) return page.error();
    auto& records = page->Payload.*items;
    if (records && !records->empty()) take(*records);
    start = GetNext(page->Payload.Next);
  } while (!start.empty() && !sent.contains(start));
  return {};
}

// The records of every page in the order received ([] when there are none), or the first
// request's error.
template <class Fetch, class Page, class Item>
util::Result<std::vector<Item>> CollectPages(Fetch&& fetch, std::optional<std::vector<Item>> Page::*items) {
  std::vector<Item> all;
  auto failed = ForEachPage(std::forward<Fetch>(fetch), items, [&all](std::vector<Item>& records) {
    std::move(records.begin(), records.end(), std::back_inserter(all));
  });
  if (failed) return failed;
  return all;
}

}  // namespace vg::plugin::utils
