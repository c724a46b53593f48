// Paging through a list operation: one request per page, each with the start token the
// previous page's next link gave, until a page has none.
#pragma once

#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plugin/utils/paging.hpp"
#include "util/result.hpp"

namespace vg::plugin::utils {

// `fetch(start)` sends one list request ("" for the first page) and returns the operation's
// result, whose Payload is the page; `items` picks the page's records. The records of every
// page in the order received ([] when there are none), or the first request's error. A next
// link that repeats a token already sent ends the paging, as it would otherwise never end.
template <class Fetch, class Page, class Item>
util::Result<std::vector<Item>> CollectPages(Fetch&& fetch, std::optional<std::vector<Item>> Page::*items) {
  std::vector<Item> all;
  std::set<std::string> sent;
  std::string start;
  do {
    sent.insert(start);
    auto page = fetch(start);
    if (!page) return page.error();
    auto& records = page->Payload.*items;
    if (records) std::move(records->begin(), records->end(), std::back_inserter(all));
    start = GetNext(page->Payload.Next);
  } while (!start.empty() && !sent.contains(start));
  return all;
}

}  // namespace vg::plugin::utils
