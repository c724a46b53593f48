/*
 * Checks the simulator's gateway and location calls: the life of a gateway, error bodies, paging,
 * and the conflicts that connections cause. Tests start their own simulator, so counts and names
 * are exact and tests cannot disturb each other. Requests go through Api, which adds the version
 * and the token; Raw is used where a request has to lack the version or be broken. After a refused
 * change the tests read the gateway again to see that nothing was altered.
 */
#include <gtest/gtest.h>

#include <regex>

#include "sim_fixture.hpp"

namespace vg::test::tools {
namespace {

TEST(SimGateways, CreateShowUpdateDelete) {
  SimProcess sim;
  Api api(sim);
  const Reply created = api.Post("/velora_gateways", {{"name", "gw-one"}, {"location", "na-south"}});
  ASSERT_EQ(created.status, 201) << created.raw;
  // Refers into created, which has to live as long as gw is used.
  const auto& gw = created.body;
  const std::string id = gw["id"];
  EXPECT_EQ(gw["name"], "gw-one");
  EXPECT_EQ(gw["location"], "na-south");
  EXPECT_EQ(gw["global"], false) << "local routing unless asked";
  EXPECT_EQ(gw["status"], "available");
  // The time must be in UTC and have exactly three digits of milliseconds.
  EXPECT_TRUE(
      std::regex_match(gw["created_at"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  EXPECT_EQ(gw["crn"], "crn:v1:lumora:public:velora-gateway::a/" + std::string(kUserAccount) + "::gateway:" + id);
  // The request named no resource group, so the service has to fill one in, with an id of 32
  // characters.
  EXPECT_EQ(gw["resource_group"]["id"].get<std::string>().size(), 32u);

  EXPECT_EQ(api.Get("/velora_gateways/" + id).body, gw);

  const Reply renamed = api.Patch("/velora_gateways/" + id, {{"name", "gw-renamed"}, {"global", true}});
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(renamed.body["name"], "gw-renamed");
  EXPECT_EQ(renamed.body["global"], true);
  // An update may change only what it names, so the creation time must stay the same.
  EXPECT_EQ(renamed.body["created_at"], gw["created_at"]);
  // An object without members is a valid update. The whole body is compared, so no member may
  // change.
  EXPECT_EQ(api.Patch("/velora_gateways/" + id, nlohmann::json::object()).body, renamed.body) << "empty update";

  const Reply deleted = api.Delete("/velora_gateways/" + id);
  EXPECT_EQ(deleted.status, 204);
  EXPECT_TRUE(deleted.raw.empty());
  const Reply gone = api.Get("/velora_gateways/" + id);
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(gone.body["errors"][0]["code"], "not_found");
  // The trace may hold only letters, digits, hyphens and underscores, and at least one of them.
  EXPECT_TRUE(std::regex_match(gone.body["trace"].get<std::string>(), std::regex("[-0-9a-zA-Z_]+")));
}

TEST(SimGateways, RefusesBadRequestsWithAServiceErrorBody) {
  SimProcess sim;
  Api api(sim);
  // Has to exist before the loop, because one case expects a conflict with this name.
  api.CreateGateway("taken");
  // Each case gives one request and the code and field its error must name. The rows include a
  // name that starts with a digit and one of 64 letters, which is too long. A member inside
  // another is named by its dotted path, such as resource_group.id. A null body stands for a
  // request without one.
  struct Case {
    std::string method, path, query;
    nlohmann::json body;
    int status;
    std::string code, target;
  } cases[] = {
      {"POST", "/velora_gateways", "", {{"location", "na-south"}}, 400, "missing_field", "name"},
      {"POST", "/velora_gateways", "", {{"name", "9lives"}, {"location", "na-south"}}, 400, "invalid_field", "name"},
      {"POST",
       "/velora_gateways",
       "",
       {{"name", std::string(64, 'a')}, {"location", "na-south"}},
       400,
       "invalid_field",
       "name"},
      {"POST", "/velora_gateways", "", {{"name", "gw"}}, 400, "missing_field", "location"},
      {"POST", "/velora_gateways", "", {{"name", "gw"}, {"location", "moon-1"}}, 400, "location_not_found", "location"},
      {"POST",
       "/velora_gateways",
       "",
       {{"name", "gw"}, {"location", "na-south"}, {"global", "yes"}},
       400,
       "invalid_field",
       "global"},
      {"POST",
       "/velora_gateways",
       "",
       {{"name", "gw"}, {"location", "na-south"}, {"resource_group", {{"id", "x"}}}},
       400,
       "invalid_field",
       "resource_group.id"},
      {"POST", "/velora_gateways", "", {{"name", "taken"}, {"location", "na-south"}}, 409, "conflict", "name"},
      {"GET", "/velora_gateways/no-such-id", "", nullptr, 404, "not_found", "id"},
      {"PATCH", "/velora_gateways/no-such-id", "", {{"name", "x"}}, 404, "not_found", "id"},
      {"DELETE", "/velora_gateways/no-such-id", "", nullptr, 404, "not_found", "id"},
      {"GET", "/velora_gateways", "limit=0", nullptr, 400, "invalid_limit", "limit"},
      {"GET", "/velora_gateways", "limit=101", nullptr, 400, "invalid_limit", "limit"},
      {"GET", "/velora_gateways", "start=abc", nullptr, 400, "invalid_start", "start"},
      {"GET", "/locations/moon-1", "", nullptr, 404, "not_found", "name"},
  };
  for (const auto& c : cases) {
    // A null body is turned into no body at all. Passed on as it is, it would be dumped as the
    // text null.
    const Reply r = api.Call(c.method, c.path, c.query, c.body.is_null() ? std::nullopt : std::optional(c.body));
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body << ": " << r.raw;
    // Ends the test when the reply is not an object, since looking up a member in a constant null
    // value would throw.
    ASSERT_TRUE(r.body.is_object()) << r.raw;
    EXPECT_EQ(r.body["errors"][0]["code"], c.code) << c.body;
    EXPECT_EQ(r.body["errors"][0]["target"]["name"], c.target) << c.body;
    EXPECT_FALSE(r.body.value("trace", "").empty());
  }

  // Sent through Raw because Call would add the version parameter.
  const Reply no_version = api.Raw("GET", "/v1/velora_gateways");
  EXPECT_EQ(no_version.status, 400);
  EXPECT_EQ(no_version.body["errors"][0]["target"]["name"], "version");
  // Call could not send this, since it writes out a json value and so produces valid JSON.
  const Reply not_json = api.Raw("POST", std::string("/v1/velora_gateways?version=") + kVersion, "{");
  EXPECT_EQ(not_json.status, 400);
  EXPECT_EQ(not_json.body["errors"][0]["code"], "invalid_body");
}

TEST(SimGateways, ListsPageByPageFollowingTheNextLinks) {
  // The seeded gateways belong to the default user, which is why the first client sees all 45 and
  // the other account none.
  SimProcess sim({"--http-port", "0", "--seed-gateways", "45"});
  Api api(sim);
  std::vector<std::string> names;
  std::string query;
  int pages = 0;
  // 45 gateways in pages of 20 come as 20, 20 and 5. The third page has no next link, which ends
  // the loop.
  while (true) {
    const Reply page = api.Get("/velora_gateways", query);
    ASSERT_EQ(page.status, 200) << page.raw;
    ++pages;
    EXPECT_EQ(page.body["limit"], 20) << "the default page size";
    EXPECT_EQ(page.body["total_count"], 45);
    EXPECT_EQ(page.body["first"]["href"],
              "http://127.0.0.1:" + std::to_string(sim.http_port()) + "/v1/velora_gateways?limit=20");
    for (const auto& gw : page.body["velora_gateways"]) names.push_back(gw["name"]);
    if (!page.body.contains("next")) break;
    const std::string href = page.body["next"]["href"];
    // Takes over the start value from the link; 6 is the length of start=. The rest of the link
    // comes along, so a parameter that follows start would be sent too.
    query = "start=" + href.substr(href.find("start=") + 6);
    // Keeps the test from running forever if the service went on sending next links.
    ASSERT_LT(pages, 10);
  }
  EXPECT_EQ(pages, 3);
  ASSERT_EQ(names.size(), 45u);
  EXPECT_EQ(names.front(), "seed-gw-0001");
  EXPECT_EQ(names.back(), "seed-gw-0045");

  // A limit above the total puts all gateways on one page, so there must be no next link.
  const Reply big = api.Get("/velora_gateways", "limit=50");
  EXPECT_EQ(big.body["velora_gateways"].size(), 45u);
  EXPECT_FALSE(big.body.contains("next"));
  // The page's members are written in alphabetical order.
  std::vector<std::string> keys;
  // Parsed again from the raw text, because body sorts its members itself and would hide a wrong
  // order.
  const auto ordered = nlohmann::ordered_json::parse(big.raw);
  for (const auto& [k, v] : ordered.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"first", "limit", "total_count", "velora_gateways"}));

  // Another account sees none of them.
  Api other(sim, kOwner);
  const Reply empty = other.Get("/velora_gateways");
  EXPECT_EQ(empty.body["total_count"], 0);
  // An empty page still carries the list, as an empty array and not as null.
  EXPECT_EQ(empty.body["velora_gateways"], nlohmann::json::array());
}

TEST(SimGateways, DeletingAGatewayWithConnectionsIsAConflict) {
  SimProcess sim;
  Api api(sim);
  const std::string gw = api.CreateGateway("busy");
  const Reply conn = api.Post("/velora_gateways/" + gw + "/connections",
                              {{"name", "c1"}, {"network_type", "vpc"}, {"network_id", VpcCrn(kUserAccount)}});
  ASSERT_EQ(conn.status, 201) << conn.raw;

  const Reply refused = api.Delete("/velora_gateways/" + gw);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body["errors"][0]["code"], "gateway_has_connections");
  EXPECT_EQ(api.Get("/velora_gateways/" + gw).status, 200) << "nothing was deleted";

  // Once its only connection is gone the gateway can be deleted, so these two calls have to stay
  // in this order.
  ASSERT_EQ(api.Delete("/velora_gateways/" + gw + "/connections/" + conn.body["id"].get<std::string>()).status, 204);
  EXPECT_EQ(api.Delete("/velora_gateways/" + gw).status, 204);
}

TEST(SimGateways, SwitchingToLocalRoutingKeepsRemoteNetworksConnectedOrRefuses) {
  SimProcess sim;
  Api api(sim);
  // Created with global routing, since a gateway with local routing would refuse the eu-west
  // network.
  const std::string gw = api.CreateGateway("wide", "na-south", true);
  ASSERT_EQ(api.Post("/velora_gateways/" + gw + "/connections",
                     {{"name", "far"}, {"network_type", "vpc"}, {"network_id", VpcCrn(kUserAccount, "eu-west")}})
                .status,
            201);
  // Local routing would cut off the network in eu-west, so the service refuses the change instead
  // of dropping the connection.
  const Reply r = api.Patch("/velora_gateways/" + gw, {{"global", false}});
  EXPECT_EQ(r.status, 409);
  EXPECT_EQ(r.body["errors"][0]["code"], "gateway_has_remote_connections");
  // The refused update must leave the routing as it was.
  EXPECT_EQ(api.Get("/velora_gateways/" + gw).body["global"], true);
}

TEST(SimLocations, FixedSetWithLocalConnectionLocations) {
  SimProcess sim;
  Api api(sim);
  const Reply list = api.Get("/locations");
  ASSERT_EQ(list.status, 200);
  ASSERT_GE(list.body["locations"].size(), 5u);
  // The comparison is exact: an entry of the list has these three members, without the local
  // connection locations that the single view adds.
  EXPECT_EQ(list.body["locations"][0],
            (nlohmann::json{{"billing_location", "na"}, {"name", "na-east"}, {"type", "region"}}));

  const Reply one = api.Get("/locations/na-south");
  ASSERT_EQ(one.status, 200);
  EXPECT_EQ(one.body["name"], "na-south");
  EXPECT_EQ(one.body["type"], "region");
  // Ends the test unless there are exactly two entries, because the second one is read next.
  ASSERT_EQ(one.body["local_connection_locations"].size(), 2u);
  // For na-south, na-east counts as local too, so a local connection is not limited to the
  // gateway's own region. These entries carry a display name and no billing location.
  EXPECT_EQ(
      one.body["local_connection_locations"][1],
      (nlohmann::json{{"display_name", "North America East (Ashburn)"}, {"name", "na-east"}, {"type", "region"}}));
}

}  // namespace
}  // namespace vg::test::tools
