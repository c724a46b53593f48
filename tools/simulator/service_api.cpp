/*
 * Turns HTTP requests under /v1 into calls on the simulator's service and its results into JSON
 * answers. RegisterServiceRoutes binds each path pattern to a route passed through Wrap, which
 * authenticates the caller, checks the version, reads the body and only then runs the route with a
 * Call. The route extracts path captures, paging and body members, calls the service or the
 * location table, and returns a Reply or an error. Wrap alone writes the response, so routes never
 * touch it. Access rules and state stay behind the service; nothing here keeps data between
 * requests.
 */
#include "simulator/service_api.hpp"

#include <functional>
#include <optional>

#include "simulator/http_util.hpp"
#include "simulator/validation.hpp"
#include "simulator/wire.hpp"

namespace vg::tools::simulator {
namespace {

// Lives only for one run of a handler: req and user are references into that run, so a route must
// not store a Call. The body is a JSON object in each case, empty for methods other than POST and
// PATCH, so routes can look up members without checking its type.
struct Call {
  const httplib::Request& req;
  const User& user;
  std::string base;  // scheme and authority, for links
  nlohmann::json body;
};

// The answer of a route: a status with a JSON body, or a status alone (204).
struct Reply {
  int status = 200;
  std::optional<Json> body;
};

using Route = std::function<util::Result<Reply>(const Call&)>;

// An error that carries an ApiError keeps its own status and code. Anything else becomes a 500
// internal_error with the error's text.
void SendError(httplib::Response& res, const util::Error& err) {
  const ApiError* api = err.as<ApiError>();
  // Declared outside the if because api may point to it until the answer is sent.
  const ApiError internal(500, "internal_error", err.text());
  if (!api) api = &internal;
  SendJson(res, api->status, VgerrorJson(*api, NewTraceId()));
}

// A default-constructed error means success, so callers treat a true value as failure.
util::Error CheckVersion(const httplib::Request& req) {
  const auto version = QueryParam(req, "version");
  if (!version)
    return Refuse(400, "missing_parameter", "The version query parameter is required.", "version", "parameter");
  if (!ValidVersion(*version)) {
    return Refuse(400, "invalid_parameter", "The version must be a date of the form YYYY-MM-DD.", "version",
                  "parameter");
  }
  return {};
}

util::Result<nlohmann::json> ReadBody(const httplib::Request& req) {
  // A body sent with GET or DELETE is ignored, not refused.
  if (req.method != "POST" && req.method != "PATCH") return nlohmann::json::object();
  // The false argument turns parse exceptions off; bad text, including an empty body, yields a
  // discarded value that the next check refuses with 400.
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    return Refuse(400, "invalid_body", "The request body must be a JSON object.");
  }
  return body;
}

// Wraps a route with the checks every request passes and turns its result into the answer.
httplib::Server::Handler Wrap(Simulator& sim, std::string scheme, Route route) {
  // The handler outlives this call, so it owns scheme and route. It holds sim by reference, and
  // sim must therefore outlive the server.
  return [&sim, scheme = std::move(scheme), route = std::move(route)](const httplib::Request& req,
                                                                      httplib::Response& res) {
    // Authentication comes first, so a request with both a bad token and no version gets the
    // authentication error, and no body is parsed for an unknown caller.
    auto user = sim.identity.Authenticate(req.get_header_value("Authorization"));
    if (!user) return SendError(res, user.error());
    if (auto err = CheckVersion(req)) return SendError(res, err);
    auto body = ReadBody(req);
    if (!body) return SendError(res, body.error());
    auto reply = route(Call{req, user.value(), BaseUrl(req, scheme), std::move(body.value())});
    if (!reply) return SendError(res, reply.error());
    if (reply->body) {
      SendJson(res, reply->status, *reply->body);
    } else {
      res.status = reply->status;
    }
  };
}

// A member of the body that must be a text when present.
util::Result<std::optional<std::string>> TextMember(const nlohmann::json& body, const char* name) {
  // A missing member and an explicit null give the same empty optional, so a patch cannot tell
  // them apart. The contains check must come first, because indexing a const JSON object with an
  // absent key is undefined.
  if (!body.contains(name) || body[name].is_null()) return std::optional<std::string>();
  if (!body[name].is_string()) {
    return Refuse(400, "invalid_field", std::string("The ") + name + " must be a string.", name, "field");
  }
  return std::optional<std::string>(body[name].get<std::string>());
}

// Follows the rules of TextMember. Nothing is converted: 1 or "true" is refused with 400.
util::Result<std::optional<bool>> BoolMember(const nlohmann::json& body, const char* name) {
  if (!body.contains(name) || body[name].is_null()) return std::optional<bool>();
  if (!body[name].is_boolean()) {
    return Refuse(400, "invalid_field", std::string("The ") + name + " must be true or false.", name, "field");
  }
  return std::optional<bool>(body[name].get<bool>());
}

// Index 0 is the whole matched path, so captures start at 1. For
// /v1/velora_gateways/a/connections/b, 1 gives "a" and 2 gives "b".
std::string Param(const Call& call, std::size_t i) { return call.req.matches[int(i)].str(); }

util::Result<PageSpec> PageOf(const Call& call, int default_limit) {
  return ParsePageSpec(QueryParam(call.req, "limit"), QueryParam(call.req, "start"), default_limit);
}

// Builds one page's answer; to_json renders a single item. With a limit of 20 and a next_start of
// 41, the next link ends in "?limit=20&start=41".
template <class T, class ToJson>
Reply PageReply(const Call& call, const std::string& path, const std::string& member, const Page<T>& page,
                ToJson to_json) {
  Json items = Json::array();
  for (const auto& item : page.items) items.push_back(to_json(item));
  PageLinks links;
  links.first = call.base + path + "?limit=" + std::to_string(page.limit);
  // Without a next_start the next link stays unset, which marks the last page.
  if (page.next_start) links.next = links.first + "&start=" + std::to_string(*page.next_start);
  return Reply{200, PageJson(member, std::move(items), page.limit, links, page.total)};
}

// --- gateways ---

util::Result<Reply> ListGateways(Simulator& sim, const Call& call) {
  auto rule = PageOf(call, sim.default_page_size);
  if (!rule) return rule.error();
  auto page = sim.service.ListGateways(call.user, rule.value());
  if (!page) return page.error();
  return PageReply(call, "/v1/velora_gateways", "velora_gateways", page.value(),
                   [&](const Gateway& gw) { return GatewayJson(gw, call.base); });
}

// Shared by get, create and update; status applies to success only, as an error brings its own.
util::Result<Reply> GatewayReply(const Call& call, util::Result<Gateway> gw, int status) {
  if (!gw) return gw.error();
  return Reply{status, GatewayJson(gw.value(), call.base)};
}

util::Result<Reply> CreateGateway(Simulator& sim, const Call& call) {
  GatewayCreate create;
  auto name = TextMember(call.body, "name");
  auto location = TextMember(call.body, "location");
  auto global = BoolMember(call.body, "global");
  // With several members of the wrong type, the first in this order is the one reported.
  if (!name) return name.error();
  if (!location) return location.error();
  if (!global) return global.error();
  // A missing name or location reaches the service as an empty string. The global flag stays
  // optional, so the service can tell "not given" from false.
  create.name = name->value_or("");
  create.location = location->value_or("");
  create.global = global.value();
  if (call.body.contains("resource_group") && !call.body["resource_group"].is_null()) {
    const auto& rg = call.body["resource_group"];
    // Needed because contains is false on a non-object: without this check, "resource_group":
    // "abc" would pass as if no id had been given.
    if (!rg.is_object())
      return Refuse(400, "invalid_field", "The resource_group must be an object.", "resource_group", "field");
    auto id = TextMember(rg, "id");
    if (!id) return id.error();
    // An empty id counts as not given.
    if (id->has_value() && !(*id)->empty()) create.resource_group_id = **id;
  }
  return GatewayReply(call, sim.service.CreateGateway(call.user, create), 201);
}

util::Result<Reply> UpdateGateway(Simulator& sim, const Call& call) {
  GatewayPatch patch;
  auto name = TextMember(call.body, "name");
  auto global = BoolMember(call.body, "global");
  if (!name) return name.error();
  if (!global) return global.error();
  // Passed on as optionals, unlike in CreateGateway, so an omitted name differs from an empty one.
  patch.name = name.value();
  patch.global = global.value();
  return GatewayReply(call, sim.service.UpdateGateway(call.user, Param(call, 1), patch), 200);
}

// Adapts service calls that return only an error: success becomes a 204 without a body.
util::Result<Reply> NoContent(const util::Error& err) {
  if (err) return err;
  return Reply{204, std::nullopt};
}

// --- connections ---

util::Result<Reply> ConnectionReply(util::Result<Connection> c, int status) {
  if (!c) return c.error();
  return Reply{status, ConnectionJson(c.value())};
}

util::Result<Reply> ListConnections(Simulator& sim, const Call& call) {
  auto rule = PageOf(call, sim.default_page_size);
  if (!rule) return rule.error();
  // The id from the path is reused in the page links, so they lead back to the same gateway.
  const std::string gw = Param(call, 1);
  auto page = sim.service.ListConnections(call.user, gw, rule.value());
  if (!page) return page.error();
  return PageReply(call, "/v1/velora_gateways/" + gw + "/connections", "connections", page.value(), ConnectionJson);
}

util::Result<Reply> CreateConnection(Simulator& sim, const Call& call) {
  ConnectionCreate create;
  // Pairs each JSON member with the field it fills. The loop stops at the first member of the
  // wrong type, in table order, and stores absent ones as empty strings for the service to judge.
  std::pair<const char*, std::string*> members[] = {{"name", &create.name},
                                                    {"network_type", &create.network_type},
                                                    {"network_id", &create.network_id},
                                                    {"network_account_id", &create.network_account_id}};
  for (auto& [member, target] : members) {
    auto value = TextMember(call.body, member);
    if (!value) return value.error();
    *target = value->value_or("");
  }
  return ConnectionReply(sim.service.CreateConnection(call.user, Param(call, 1), create), 201);
}

util::Result<Reply> RenameConnection(Simulator& sim, const Call& call) {
  auto name = TextMember(call.body, "name");
  if (!name) return name.error();
  // The name stays optional here, so the service decides what a rename without one means.
  return ConnectionReply(sim.service.RenameConnection(call.user, Param(call, 1), Param(call, 2), name.value()), 200);
}

util::Result<Reply> ConnectionAction(Simulator& sim, const Call& call) {
  auto action = TextMember(call.body, "action");
  if (!action) return action.error();
  // Missing, null and empty all get the same refusal; other texts go to Act unchecked.
  if (!action->has_value() || (*action)->empty()) {
    return Refuse(400, "missing_field", "The action is required.", "action", "field");
  }
  return NoContent(sim.service.Act(call.user, Param(call, 1), Param(call, 2), **action));
}

// --- locations ---

util::Result<Reply> ListLocations(Simulator& sim, const Call& call) {
  auto rule = PageOf(call, sim.default_page_size);
  if (!rule) return rule.error();
  // Gives each location a sequence number for CutPage to page by. It keeps a pointer, so the list
  // behind AllLocations must outlive the loop below.
  struct Indexed {
    const Location* loc;
    std::uint64_t seq;
  };
  std::vector<Indexed> all;
  // The size is taken before the push, so numbering starts at 0 and follows the table's order.
  for (const auto& loc : AllLocations()) all.push_back({&loc, all.size()});
  const auto page = CutPage(std::move(all), rule.value(), [](const Indexed& i) { return i.seq; });
  return PageReply(call, "/v1/locations", "locations", page, [](const Indexed& i) { return LocationJson(*i.loc); });
}

// Needs no Simulator, since locations are the same for each caller.
util::Result<Reply> GetLocation(const Call& call) {
  const std::string name = Param(call, 1);
  const Location* loc = FindLocation(name);
  if (!loc) return Refuse(404, "not_found", "Location " + name + " was not found.", "name", "parameter");
  return Reply{200, LocationDetailJson(*loc)};
}

}  // namespace

void RegisterServiceRoutes(httplib::Server& server, Simulator& sim, const std::string& scheme) {
  const std::string gateways = "/v1/velora_gateways";
  // The capture stops at a slash, so this pattern does not also match the longer connections
  // paths.
  const std::string gateway = gateways + "/([^/]+)";
  const std::string connections = gateway + "/connections";
  const std::string connection = connections + "/([^/]+)";
  // Captures locals by reference, which works because it is called only during registration.
  auto wrap = [&](Route route) { return Wrap(sim, scheme, std::move(route)); };
  // The route lambdas copy this pointer, as they run long after this function has returned.
  Simulator* s = &sim;

  server.Get(gateways, wrap([s](const Call& c) { return ListGateways(*s, c); }));
  server.Post(gateways, wrap([s](const Call& c) { return CreateGateway(*s, c); }));
  server.Get(gateway,
             wrap([s](const Call& c) { return GatewayReply(c, s->service.GetGateway(c.user, Param(c, 1)), 200); }));
  server.Patch(gateway, wrap([s](const Call& c) { return UpdateGateway(*s, c); }));
  server.Delete(gateway, wrap([s](const Call& c) { return NoContent(s->service.DeleteGateway(c.user, Param(c, 1))); }));

  server.Get(connections, wrap([s](const Call& c) { return ListConnections(*s, c); }));
  server.Post(connections, wrap([s](const Call& c) { return CreateConnection(*s, c); }));
  server.Get(connection, wrap([s](const Call& c) {
               return ConnectionReply(s->service.GetConnection(c.user, Param(c, 1), Param(c, 2)), 200);
             }));
  server.Patch(connection, wrap([s](const Call& c) { return RenameConnection(*s, c); }));
  server.Delete(connection, wrap([s](const Call& c) {
                  return NoContent(s->service.DeleteConnection(c.user, Param(c, 1), Param(c, 2)));
                }));
  server.Post(connection + "/actions", wrap([s](const Call& c) { return ConnectionAction(*s, c); }));

  server.Get("/v1/locations", wrap([s](const Call& c) { return ListLocations(*s, c); }));
  server.Get("/v1/locations/([^/]+)", wrap([](const Call& c) { return GetLocation(c); }));
}

}  // namespace vg::tools::simulator
