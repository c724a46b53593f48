// Small helpers over cpp-httplib's request and response.
#pragma once

#include <optional>
#include <string>

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace vg::tools::simulator {

// The scheme and authority the client addressed: "https://127.0.0.1:4443".
std::string BaseUrl(const httplib::Request& req, const std::string& scheme);
// The first value of a query parameter, if the query has it.
std::optional<std::string> QueryParam(const httplib::Request& req, const char* name);
// Writes `body` as compact JSON with the service's escaping.
void SendJson(httplib::Response& res, int status, const nlohmann::ordered_json& body);
// A new trace identifier for an error body.
std::string NewTraceId();

}  // namespace vg::tools::simulator
