// The service's JSON bodies: resources, list pages and the error body.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "simulator/locations.hpp"
#include "simulator/model.hpp"

namespace vg::tools::simulator {

using Json = nlohmann::ordered_json;

// `base` is the scheme and authority the client used ("https://127.0.0.1:4443"), for links.
Json GatewayJson(const Gateway& gw, const std::string& base);
Json ConnectionJson(const Connection& c);
Json LocationJson(const Location& loc);
Json LocationDetailJson(const Location& loc);

struct PageLinks {
  std::string first;
  std::optional<std::string> next;
};
// A list page: its members in alphabetical order of their names, as the service writes them.
Json PageJson(const std::string& list_member, Json items, int limit, const PageLinks& links, std::size_t total);

// The error body: one entry and the request's trace identifier.
Json VgerrorJson(const ApiError& error, const std::string& trace);

}  // namespace vg::tools::simulator
