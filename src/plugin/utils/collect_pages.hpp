// Paging through a list operation: one request per page, each with the start token the
// previous page's next link gave, until a page has none.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plugin/utils/paging.hpp"
#include "util/block_stream.hpp"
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

// ForEachPage for a listing that renders its records into `held` as they come, to be shown only
// once the last page is in. Output that could not be set aside stops the paging as its error.
template <class Fetch, class Page, class Item, class Take>
util::Error RenderPages(const util::BlockStream& held, Fetch&& fetch, std::optional<std::vector<Item>> Page::*items,
                        Take&& take) {
  auto failed = ForEachPage(
      [&](const std::string& start) -> decltype(fetch(start)) {
        if (held.error()) return held.error();
        return fetch(start);
      },
      items, std::forward<Take>(take));
  return failed ? failed : held.error();
}

}  // namespace vg::plugin::utils
