/*
 * Applies the value rules of the three page types and their links. Each page's Check wraps the
 * caller's Validator in a short-lived PageRules, so failures from links, limits, totals and list
 * entries land in one list, in call order.
 */
#include "models/pages.hpp"

namespace vg::models {
namespace {

enum class List { kOptional, kRequired };

// The rules every page shares, checked in the order of the members' JSON names with the list
// member at its own place.
struct PageRules {
  Validator& v;

  void Links(std::string_view name, const std::optional<PageLink>& link) { v.Nested(name, link); }
  void Limit(std::int64_t limit) {
    // 0 is also what an absent limit leaves behind, so it passes; -1 fails the minimum and 101 the
    // maximum.
    if (limit == 0) return;
    v.Minimum("limit", limit, 1);
    v.Maximum("limit", limit, 100);
  }
  void TotalCount(const std::optional<std::int64_t>& total) {
    if (total) v.Minimum("total_count", *total, 0);
  }
  template <class T>
  void Entries(std::string_view name, const std::optional<std::vector<T>>& list, List rule) {
    // An empty list satisfies kRequired; only an absent one fails.
    if (list) {
      v.Each(name, *list);
    } else if (rule == List::kRequired) {
      v.Required(name);
    }
  }
};

}  // namespace

void PageLink::Check(Validator& v) const {
  // An absent href reports one failure, never a pattern mismatch as well.
  if (!Href) {
    v.Required("href");
  } else {
    v.Match("href", *Href, LinkPattern());
  }
}

void GetVeloraGatewaysOKBody::Check(Validator& v) const {
  PageRules page{v};
  page.Links("first", First);
  page.Limit(Limit);
  page.Links("next", Next);
  page.TotalCount(TotalCount);
  page.Entries("velora_gateways", VeloraGateways, List::kOptional);
}

void GetVeloraGatewaysGatewayIDConnectionsOKBody::Check(Validator& v) const {
  PageRules page{v};
  page.Entries("connections", Connections, List::kRequired);
  page.Links("first", First);
  page.Limit(Limit);
  page.Links("next", Next);
  page.TotalCount(TotalCount);
}

void GetLocationsOKBody::Check(Validator& v) const {
  PageRules page{v};
  page.Links("first", First);
  page.Limit(Limit);
  page.Entries("locations", Locations, List::kRequired);
  page.Links("next", Next);
  page.TotalCount(TotalCount);
}

}  // namespace vg::models
