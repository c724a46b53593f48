/*
 * Builds the JSON bodies the service answers with, from gateways, connections, locations and
 * errors. Json keeps members in insertion order, so the order in which the code adds them is the
 * order the client sees. PageJson wraps items that the caller has already rendered.
 */
#include "simulator/wire.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/time_text.hpp"

namespace vg::tools::simulator {

Json GatewayJson(const Gateway& gw, const std::string& base) {
  return Json{{"created_at", common::FormatMillisUtc(gw.created_ms)},
              {"crn", GatewayCrn(gw)},
              {"global", gw.global},
              {"id", gw.id},
              {"location", gw.location},
              {"name", gw.name},
              {"resource_group",
               Json{{"href", base + "/v2/resource_groups/" + gw.resource_group_id}, {"id", gw.resource_group_id}}},
              {"status", gw.status}};
}

// network_id and request_status are left out when empty, not sent as empty strings. Adding members
// one at a time keeps them in alphabetical order whether or not those two are present.
Json ConnectionJson(const Connection& c) {
  Json j{{"created_at", common::FormatMillisUtc(c.created_ms)}, {"id", c.id}, {"name", c.name}};
  j["network_account_id"] = c.network_account_id;
  if (!c.network_id.empty()) j["network_id"] = c.network_id;
  j["network_type"] = c.network_type;
  if (!c.request_status.empty()) j["request_status"] = c.request_status;
  j["status"] = c.status;
  return j;
}

Json LocationJson(const Location& loc) {
  return Json{{"billing_location", loc.billing_location}, {"name", loc.name}, {"type", "region"}};
}

Json LocationDetailJson(const Location& loc) {
  Json local = Json::array();
  for (const auto& name : loc.local_connection_locations) {
    const Location* other = FindLocation(name);
    // FindLocation may return null for a name it does not know; the name then doubles as the
    // display name.
    local.push_back(Json{{"display_name", other ? other->display_name : name}, {"name", name}, {"type", "region"}});
  }
  return Json{{"billing_location", loc.billing_location},
              {"local_connection_locations", std::move(local)},
              {"name", loc.name},
              {"type", "region"}};
}

Json PageJson(const std::string& list_member, Json items, int limit, const PageLinks& links, std::size_t total) {
  // Collected and sorted first because the place of list_member depends on its value:
  // "connections" goes before "first", but "gateways" between "first" and "limit". The total is
  // passed in separately, as items may hold just one page.
  std::vector<std::pair<std::string, Json>> members;
  members.emplace_back("first", Json{{"href", links.first}});
  members.emplace_back("limit", limit);
  // Without a next link the member is absent, not null.
  if (links.next) members.emplace_back("next", Json{{"href", *links.next}});
  members.emplace_back("total_count", total);
  members.emplace_back(list_member, std::move(items));
  std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json page = Json::object();
  for (auto& [k, v] : members) page[k] = std::move(v);
  return page;
}

Json VgerrorJson(const ApiError& error, const std::string& trace) {
  Json entry{{"code", error.code}, {"message", error.message}};
  // target_type is used only when target_name is set.
  if (!error.target_name.empty()) entry["target"] = Json{{"name", error.target_name}, {"type", error.target_type}};
  // Json::array makes "errors" an array explicitly, even with a single entry, and does not leave
  // the choice to brace initialization.
  return Json{{"errors", Json::array({std::move(entry)})}, {"trace", trace}};
}

}  // namespace vg::tools::simulator
