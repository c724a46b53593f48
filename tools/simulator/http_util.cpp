/*
 * Builds base URLs, reads query parameters and writes JSON answers for the route handlers.
 */
#include "simulator/http_util.hpp"

#include "common/encoding.hpp"
#include "util/json_writer.hpp"

namespace vg::tools::simulator {

std::string BaseUrl(const httplib::Request& req, const std::string& scheme) {
  std::string host = req.get_header_value("Host");
  // Without a Host header, the address and port that took the connection stand in.
  if (host.empty()) host = req.local_addr + ":" + std::to_string(req.local_port);
  return scheme + "://" + host;
}

std::optional<std::string> QueryParam(const httplib::Request& req, const char* name) {
  // Tells an absent parameter from an empty one: "?name=" yields an empty string.
  if (!req.has_param(name)) return std::nullopt;
  return req.get_param_value(name);
}

void SendJson(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
  res.status = status;
  res.set_content(util::WriteJson(body), "application/json");
}

std::string NewTraceId() { return common::RandomUuid(); }

}  // namespace vg::tools::simulator
