/*
 * Checks how the simulator treats a gateway's connections: attaching, requests across accounts and
 * their answers, and refused input. Tests start their own simulators, log in one Api client per
 * user, create a gateway and compare the status and JSON of each reply. A network of the gateway's
 * own account is attached at once, while one of another account stays pending until that account
 * answers through /actions. The simulator keeps the state, so later calls in a test build on
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "sim_fixture.hpp"

namespace vg::test::tools {
namespace {

// Has no /v1 in front, because Api::Call adds that and the version parameter.
std::string ConnectionsOf(const std::string& gw) { return "/velora_gateways/" + gw + "/connections"; }

TEST(SimConnections, SameAccountConnectionsAttachAtOnce) {
  SimProcess sim;
  Api api(sim);
  const std::string gw = api.CreateGateway("gw");
  const Reply vpc = api.Post(ConnectionsOf(gw),
                             {{"name", "vpc-conn"}, {"network_type", "vpc"}, {"network_id", VpcCrn(kUserAccount)}});
  ASSERT_EQ(vpc.status, 201) << vpc.raw;
  EXPECT_EQ(vpc.body["status"], "attached");
  // Nobody has to approve a network of the same account, so the member is missing altogether.
  EXPECT_FALSE(vpc.body.contains("request_status"));
  EXPECT_EQ(vpc.body["network_account_id"], kUserAccount) << "taken from the network's CRN";

  const Reply classic = api.Post(ConnectionsOf(gw), {{"name", "classic-conn"}, {"network_type", "classic"}});
  ASSERT_EQ(classic.status, 201) << classic.raw;
  EXPECT_EQ(classic.body["network_account_id"], kUserAccount) << "a classic network of the gateway's own account";
  EXPECT_FALSE(classic.body.contains("network_id"));

  const std::string id = vpc.body["id"];
  // Reading the connection must give the same members and values as the reply to its creation.
  EXPECT_EQ(api.Get(ConnectionsOf(gw) + "/" + id).body, vpc.body);
  const Reply renamed = api.Patch(ConnectionsOf(gw) + "/" + id, {{"name", "vpc-renamed"}});
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(renamed.body["name"], "vpc-renamed");

  const Reply list = api.Get(ConnectionsOf(gw));
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["total_count"], 2);
  // The rename does not move the connection from its place as the first one created. Sorting by
  // name would put classic-conn here.
  EXPECT_EQ(list.body["connections"][0]["name"], "vpc-renamed");
  EXPECT_EQ(list.body.begin().key(), "connections") << "members in alphabetical order";

  EXPECT_EQ(api.Delete(ConnectionsOf(gw) + "/" + id).status, 204);
  EXPECT_EQ(api.Get(ConnectionsOf(gw) + "/" + id).status, 404);
}

TEST(SimConnections, CrossAccountRequestIsPendingUntilTheNetworksOwnerApproves) {
  SimProcess sim;
  // Both clients talk to the same simulator, so the test sees one request from the asking side and
  // from the answering side.
  Api user(sim, kUser);
  Api owner(sim, kOwner);
  const std::string gw = user.CreateGateway("gw");
  // No network_account_id is sent. The account inside the CRN differs from the gateway's, and that
  // alone turns the connection into a request, which still counts as created.
  const Reply created = user.Post(
      ConnectionsOf(gw), {{"name", "to-owner"}, {"network_type", "vpc"}, {"network_id", VpcCrn(kOwnerAccount)}});
  ASSERT_EQ(created.status, 201) << created.raw;
  EXPECT_EQ(created.body["status"], "pending");
  EXPECT_EQ(created.body["request_status"], "pending");
  // The explicit get is needed because a json value does not convert to a string by itself inside
  // a concatenation.
  const std::string conn = ConnectionsOf(gw) + "/" + created.body["id"].get<std::string>();

  // The gateway's own account cannot answer its request.
  const Reply self = user.Post(conn + "/actions", {{"action", "approve"}});
  EXPECT_EQ(self.status, 403);
  EXPECT_EQ(self.body["errors"][0]["code"], "forbidden");

  // The network's owner sees the gateway (to check who asks) and answers.
  const Reply seen = owner.Get("/velora_gateways/" + gw);
  ASSERT_EQ(seen.status, 200);
  EXPECT_NE(seen.body["crn"].get<std::string>().find(std::string(":a/") + kUserAccount + ":"), std::string::npos);
  EXPECT_EQ(owner.Get(ConnectionsOf(gw)).body["total_count"], 1);
  const Reply approved = owner.Post(conn + "/actions", {{"action", "approve"}});
  EXPECT_EQ(approved.status, 204) << approved.raw;
  // An answer brings back no body, so the new state has to be read with a separate GET.
  EXPECT_TRUE(approved.raw.empty());

  const Reply after = user.Get(conn);
  EXPECT_EQ(after.body["status"], "attached");
  EXPECT_EQ(after.body["request_status"], "approved");
  // An answer is final. The owner is entitled to answer, so the refusal is about the state of the
  // request (409) and not about permission (403).
  const Reply again = owner.Post(conn + "/actions", {{"action", "reject"}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.body["errors"][0]["code"], "invalid_state");

  // The owner may not change the gateway; a third account does not see it at all.
  EXPECT_EQ(owner.Delete("/velora_gateways/" + gw).status, 403);
  // A third account needs a simulator started with its own users, each given as email, account and
  // name with colons between them.
  SimProcess sim3({"--http-port", "0", "--user", "user@example.com:" + std::string(kUserAccount) + ":Sim Account",
                   "--user", "third@example.com:0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f:Third"});
  Api user3(sim3, kUser);
  Api third(sim3, "third@example.com");
  const std::string gw3 = user3.CreateGateway("gw");
  EXPECT_EQ(third.Get("/velora_gateways/" + gw3).status, 404);
  EXPECT_EQ(third.Get(ConnectionsOf(gw3)).status, 404);
}

TEST(SimConnections, RejectedAndExpiredRequestsCannotBeAnswered) {
  SimProcess sim;
  Api user(sim, kUser);
  Api owner(sim, kOwner);
  const std::string gw = user.CreateGateway("gw");
  // A classic network has no CRN to take the account from, so the other account is named directly.
  // Without network_account_id it would be the gateway's own account and attach at once.
  const Reply created = user.Post(
      ConnectionsOf(gw), {{"name", "classic"}, {"network_type", "classic"}, {"network_account_id", kOwnerAccount}});
  ASSERT_EQ(created.status, 201);
  EXPECT_EQ(created.body["request_status"], "pending");
  const std::string conn = ConnectionsOf(gw) + "/" + created.body["id"].get<std::string>();
  // An unknown action and a missing one must leave the request pending, otherwise the valid reject
  // after them could not succeed with 204.
  EXPECT_EQ(owner.Post(conn + "/actions", {{"action", "maybe"}}).status, 400);
  EXPECT_EQ(owner.Post(conn + "/actions", nlohmann::json::object()).status, 400);
  ASSERT_EQ(owner.Post(conn + "/actions", {{"action", "reject"}}).status, 204);
  EXPECT_EQ(user.Get(conn).body["status"], "rejected");

  // With a lifetime of 0 a request is expired by the time it is read, so the test needs no
  // waiting.
  SimProcess quick({"--http-port", "0", "--request-ttl", "0"});
  Api quick_user(quick, kUser);
  Api quick_owner(quick, kOwner);
  const std::string gw2 = quick_user.CreateGateway("gw");
  const Reply pending = quick_user.Post(
      ConnectionsOf(gw2), {{"name", "c"}, {"network_type", "classic"}, {"network_account_id", kOwnerAccount}});
  const std::string conn2 = ConnectionsOf(gw2) + "/" + pending.body["id"].get<std::string>();
  EXPECT_EQ(quick_user.Get(conn2).body["request_status"], "expired");
  // An expired request refuses an answer with 409, just as one that was already answered does.
  EXPECT_EQ(quick_owner.Post(conn2 + "/actions", {{"action", "approve"}}).status, 409);
}

TEST(SimConnections, RefusesBadConnections) {
  SimProcess sim;
  Api api(sim);
  // Local routing is needed for the eu-west case below: a gateway with global routing accepts a
  // network from another region.
  const std::string gw = api.CreateGateway("local-gw", "na-south", false);
  // Takes the name first and the default na-south network. The last two cases collide with one of
  // these each, so this call has to succeed before the loop.
  ASSERT_EQ(
      api.Post(ConnectionsOf(gw), {{"name", "first"}, {"network_type", "vpc"}, {"network_id", VpcCrn(kUserAccount)}})
          .status,
      201);
  // Each body breaks one rule, and target is the field the service must blame. The ids v2, v3 and
  // v4 keep those networks distinct from the one already connected, so a conflict cannot hide the
  // error under test. One case names an account that contradicts the one in its CRN.
  struct Case {
    nlohmann::json body;
    int status;
    std::string code, target;
  } cases[] = {
      {{{"network_type", "vpc"}, {"network_id", VpcCrn(kUserAccount, "na-south", "v2")}}, 400, "missing_field", "name"},
      {{{"name", "bad name"}, {"network_type", "classic"}}, 400, "invalid_field", "name"},
      {{{"name", "ends-with-"}, {"network_type", "classic"}}, 400, "invalid_field", "name"},
      {{{"name", "c"}}, 400, "missing_field", "network_type"},
      {{{"name", "c"}, {"network_type", "direct"}}, 400, "invalid_field", "network_type"},
      {{{"name", "c"}, {"network_type", "vpc"}}, 400, "missing_field", "network_id"},
      {{{"name", "c"}, {"network_type", "vpc"}, {"network_id", "vpc-123"}}, 400, "invalid_field", "network_id"},
      {{{"name", "c"},
        {"network_type", "vpc"},
        {"network_id", VpcCrn(kUserAccount, "na-south", "v3")},
        {"network_account_id", kOwnerAccount}},
       400,
       "invalid_field",
       "network_account_id"},
      {{{"name", "c"}, {"network_type", "classic"}, {"network_id", VpcCrn(kUserAccount)}},
       400,
       "invalid_field",
       "network_id"},
      {{{"name", "c"}, {"network_type", "vpc"}, {"network_id", VpcCrn(kUserAccount, "eu-west", "v4")}},
       400,
       "network_location_not_local",
       "network_id"},
      {{{"name", "first"}, {"network_type", "classic"}}, 409, "conflict", "name"},
      {{{"name", "c"}, {"network_type", "vpc"}, {"network_id", VpcCrn(kUserAccount)}}, 409, "conflict", "network_id"},
  };
  // All cases go to the same gateway. They can reuse the name c because a refused request must
  // create nothing.
  for (const auto& c : cases) {
    const Reply r = api.Post(ConnectionsOf(gw), c.body);
    EXPECT_EQ(r.status, c.status) << c.body << ": " << r.raw;
    EXPECT_EQ(r.body["errors"][0]["code"], c.code) << c.body;
    EXPECT_EQ(r.body["errors"][0]["target"]["name"], c.target) << c.body;
  }
  // The body is valid, so the missing gateway is the only cause for a refusal.
  EXPECT_EQ(api.Post(ConnectionsOf("no-such-gateway"), {{"name", "c"}, {"network_type", "classic"}}).status, 404);
  EXPECT_EQ(api.Get(ConnectionsOf(gw) + "/no-such-connection").status, 404);
  EXPECT_EQ(api.Patch(ConnectionsOf(gw) + "/no-such-connection", {{"name", "x"}}).status, 404);
}

}  // namespace
}  // namespace vg::test::tools
