/*
 * Lets tests inspect and steer a running simulator: the handlers read, reset or arm parts of the
 * one shared Simulator and answer with JSON or an empty 204. Only adding faults can be refused for
 * its input, and then with a 400.
 */
#include "simulator/admin_api.hpp"

#include "simulator/http_util.hpp"
#include "simulator/wire.hpp"

namespace vg::tools::simulator {
namespace {

void BadRequest(httplib::Response& res, const std::string& message) { SendJson(res, 400, Json{{"error", message}}); }

// Takes one fault object or an array of them, so a lone object is wrapped into a list of one
// first.
void AddFaults(Simulator& sim, const httplib::Request& req, httplib::Response& res) {
  const auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded()) return BadRequest(res, "the body is not JSON");
  const nlohmann::json list = body.is_array() ? body : nlohmann::json::array({body});
  std::vector<Fault> faults;
  for (const auto& j : list) {
    auto fault = ParseFault(j);
    if (!fault) return BadRequest(res, fault.error().text());
    faults.push_back(std::move(fault.value()));
  }
  // Arming waits until the whole list has parsed: if the third of three faults is bad, the first
  // two are not armed either.
  for (auto& f : faults) sim.faults.Add(std::move(f));
  res.status = 204;
}

}  // namespace

void RegisterAdminRoutes(httplib::Server& server, Simulator& sim) {
  // The handlers copy this pointer and run long after this function returns, so the simulator must
  // outlive the server.
  Simulator* s = &sim;
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  server.Get("/__sim/stats",
             [s](Req, Res res) { SendJson(res, 200, s->stats.ToJson(s->http_enabled, s->https_enabled)); });
  server.Delete("/__sim/stats", [s](Req, Res res) {
    s->stats.Reset();
    res.status = 204;
  });
  server.Get("/__sim/requests", [s](Req, Res res) { SendJson(res, 200, s->log.ToJson()); });
  server.Delete("/__sim/requests", [s](Req, Res res) {
    s->log.Clear();
    res.status = 204;
  });
  server.Post("/__sim/faults", [s](Req req, Res res) { AddFaults(*s, req, res); });
  server.Delete("/__sim/faults", [s](Req, Res res) {
    s->faults.Clear();
    res.status = 204;
  });
  server.Post("/__sim/expire-tokens", [s](Req req, Res res) {
    // Only the exact text "true" expires refresh tokens as well; an absent parameter reads as
    // empty and leaves them usable.
    s->identity.ExpireTokens(req.get_param_value("refresh") == "true");
    res.status = 204;
  });
  server.Get("/__sim/users", [s](Req, Res res) {
    Json users = Json::array();
    for (const auto& u : s->identity.users()) {
      users.push_back(Json{{"email", u.email},
                           {"iam_id", u.iam_id},
                           {"account_id", u.account_id},
                           {"account_name", u.account_name},
                           {"default_resource_group_id", DefaultResourceGroupId(u.account_id)}});
    }
    SendJson(res, 200, users);
  });
}

}  // namespace vg::tools::simulator
