/*
 * Checks the connection operations of the client against a local HTTP server: the request that
 * goes out, the decoding of success bodies, and the error type each status gives. The inherited
 * fixture supplies the server, a clean environment and a fake session, and the client is pointed
 * at that server. Tables of lambdas reduce the differing result types to one error value, so the
 * shared helpers can queue a reply, run the call and compare. A reply has to be queued before the
 * call that consumes it. The last test uses no server and runs the body validation directly.
 */
#include "client/connection/connection_client.hpp"

#include <gtest/gtest.h>

#include "operation_cases.hpp"

namespace vg::client::connection {
namespace {

using client::testing::Is;
using client::testing::kVersion;
using test::Reply;

class ConnectionClientTest : public client::testing::OperationTest {
 protected:
  // Base class members are built first, so the context and the server behind BaseURL() exist when
  // the client is constructed, and they are destroyed after it.
  Client client{context, BaseURL()};
};

template <class R>
util::Error ErrorOf(const util::Result<R>& result) {
  // Also called on successful results: the helpers rely on such a result giving an error value
  // that tests as false.
  return result.error();
}

TEST_F(ConnectionClientTest, Requests) {
  using Case = client::testing::RequestCase<Client>;
  // Each row holds a name, the call, the success status to answer with, then the method, target
  // and body the server must have received. A parameter left out, or a start set to "", adds
  // nothing to the query, as the second row shows with a target that has no question mark.
  const std::vector<Case> cases = {
      {"list",
       [](Client& c) {
         // The expected target fixes the order of the query parameters as limit, start, version,
         // since it is compared as one string.
         return ErrorOf(c.GetVeloraGatewaysGatewayIDConnections(
             {.GatewayID = "G", .Limit = 50, .Start = "s2", .Version = kVersion}));
       },
       200, "GET", "/v1/velora_gateways/G/connections?limit=50&start=s2&version=2020-03-31", ""},
      {"list without limit",
       [](Client& c) { return ErrorOf(c.GetVeloraGatewaysGatewayIDConnections({.GatewayID = "G", .Start = ""})); }, 200,
       "GET", "/v1/velora_gateways/G/connections", ""},
      {"show",
       [](Client& c) {
         return ErrorOf(c.GetVeloraGatewaysGatewayIDConnectionsID({.GatewayID = "G", .ID = "C", .Version = kVersion}));
       },
       200, "GET", "/v1/velora_gateways/G/connections/C?version=2020-03-31", ""},
      {"create without account",
       [](Client& c) {
         // The unset account must leave its key out of the body altogether, not send it as null or
         // "". The body is compared as text, so the order of the keys counts too.
         return ErrorOf(c.PostVeloraGatewaysGatewayIDConnections(
             {.Body = {.Name = "c1", .NetworkID = "crn:v1:vpc", .NetworkType = "vpc"},
              .GatewayID = "G",
              .Version = kVersion}));
       },
       201, "POST", "/v1/velora_gateways/G/connections?version=2020-03-31",
       R"({"name":"c1","network_id":"crn:v1:vpc","network_type":"vpc"})"},
      {"create for another account",
       [](Client& c) {
         // The reverse of the case above: the account is set and network_id is the key that has to
         // be missing.
         return ErrorOf(c.PostVeloraGatewaysGatewayIDConnections(
             {.Body = {.Name = "c2", .NetworkAccountID = "acc", .NetworkType = "classic"}, .GatewayID = "G"}));
       },
       201, "POST", "/v1/velora_gateways/G/connections",
       R"({"name":"c2","network_account_id":"acc","network_type":"classic"})"},
      {"rename",
       [](Client& c) {
         return ErrorOf(c.PatchVeloraGatewaysGatewayIDConnectionsID(
             {.Body = {.Name = "n"}, .GatewayID = "G", .ID = "C", .Version = kVersion}));
       },
       200, "PATCH", "/v1/velora_gateways/G/connections/C?version=2020-03-31", R"({"name":"n"})"},
      {"delete",
       [](Client& c) {
         // A delete carries no body, and its success status is 204.
         return ErrorOf(
             c.DeleteVeloraGatewaysGatewayIDConnectionsID({.GatewayID = "G", .ID = "C", .Version = kVersion}));
       },
       204, "DELETE", "/v1/velora_gateways/G/connections/C?version=2020-03-31", ""},
      {"approve",
       [](Client& c) {
         return ErrorOf(c.PostVeloraGatewaysGatewayIDConnectionsIDActions(
             {.Body = {.Action = "approve"}, .GatewayID = "G", .ID = "C", .Version = kVersion}));
       },
       204, "POST", "/v1/velora_gateways/G/connections/C/actions?version=2020-03-31", R"({"action":"approve"})"},
      {"action without a word",
       [](Client& c) {
         // The slash inside the gateway ID has to arrive as %2F, or G/x would become two path
         // segments and address another resource. An unset action still sends a JSON object, the
         // empty one, not an empty body.
         return ErrorOf(c.PostVeloraGatewaysGatewayIDConnectionsIDActions({.GatewayID = "G/x", .ID = "C"}));
       },
       204, "POST", "/v1/velora_gateways/G%2Fx/connections/C/actions", "{}"},
  };
  // The helper answers every case with an empty body, so each operation must also accept its
  // success status without a payload.
  client::testing::ExpectRequests(server, client, cases);
}

TEST_F(ConnectionClientTest, SuccessPayloads) {
  // The body sends total_count as 0 and leaves next out, so that a zero that was sent and a field
  // that was not can be told apart below.
  server.Enqueue(Reply::Json(200, R"({"connections":[{"id":"c1","network_type":"vpc"}],"limit":10,"total_count":0})"));
  auto page = client.GetVeloraGatewaysGatewayIDConnections({.GatewayID = "G"});
  ASSERT_TRUE(page.ok()) << page.error().text();
  // Asserted, not just expected, because the next line indexes the first element.
  ASSERT_EQ(page->Payload.Connections->size(), 1u);
  EXPECT_EQ((*page->Payload.Connections)[0].NetworkType, "vpc");
  EXPECT_EQ(page->Payload.TotalCount, 0);
  EXPECT_FALSE(page->Payload.Next);

  server.Enqueue(Reply::Json(201, R"({"id":"c2","request_status":"pending"})"));
  auto created = client.PostVeloraGatewaysGatewayIDConnections({.Body = {.Name = "c2"}, .GatewayID = "G"});
  ASSERT_TRUE(created.ok()) << created.error().text();
  EXPECT_EQ(created->Payload.RequestStatus, "pending");
}

TEST_F(ConnectionClientTest, StatusMaps) {
  using Map = client::testing::StatusMap<Client>;
  // The calls leave their IDs out, as only the queued status decides the outcome here. Rows that
  // expect models::Vgerror use a status the operation has no type of its own for, such as 409 for
  // the delete. The 200 under "action" belongs to them: that operation succeeds with 204, so
  // another 2xx answer is an error as well.
  const std::vector<Map> maps = {
      {"delete",
       [](Client& c) { return ErrorOf(c.DeleteVeloraGatewaysGatewayIDConnectionsID({})); },
       204,
       {{404, Is<DeleteVeloraGatewaysGatewayIDConnectionsIDNotFound>}, {409, Is<models::Vgerror>}}},
      {"list",
       [](Client& c) { return ErrorOf(c.GetVeloraGatewaysGatewayIDConnections({})); },
       200,
       {{404, Is<GetVeloraGatewaysGatewayIDConnectionsNotFound>},
        {500, Is<GetVeloraGatewaysGatewayIDConnectionsInternalServerError>}}},
      {"show",
       [](Client& c) { return ErrorOf(c.GetVeloraGatewaysGatewayIDConnectionsID({})); },
       200,
       {{404, Is<GetVeloraGatewaysGatewayIDConnectionsIDNotFound>},
        {500, Is<GetVeloraGatewaysGatewayIDConnectionsIDInternalServerError>}}},
      {"rename",
       [](Client& c) { return ErrorOf(c.PatchVeloraGatewaysGatewayIDConnectionsID({})); },
       200,
       {{404, Is<PatchVeloraGatewaysGatewayIDConnectionsIDNotFound>},
        {500, Is<PatchVeloraGatewaysGatewayIDConnectionsIDInternalServerError>},
        {400, Is<models::Vgerror>}}},
      {"create",
       [](Client& c) { return ErrorOf(c.PostVeloraGatewaysGatewayIDConnections({})); },
       201,
       {{400, Is<PostVeloraGatewaysGatewayIDConnectionsBadRequest>},
        {404, Is<PostVeloraGatewaysGatewayIDConnectionsNotFound>},
        {409, Is<PostVeloraGatewaysGatewayIDConnectionsConflict>},
        {500, Is<PostVeloraGatewaysGatewayIDConnectionsInternalServerError>}}},
      {"action",
       [](Client& c) { return ErrorOf(c.PostVeloraGatewaysGatewayIDConnectionsIDActions({})); },
       204,
       {{403, Is<PostVeloraGatewaysGatewayIDConnectionsIDActionsForbidden>},
        {404, Is<PostVeloraGatewaysGatewayIDConnectionsIDActionsNotFound>},
        {409, Is<PostVeloraGatewaysGatewayIDConnectionsIDActionsConflict>},
        {200, Is<models::Vgerror>}}},
  };
  // For each row the helper first sends the success status and expects no error, then sends each
  // listed status with the same error body and checks both type and text.
  client::testing::ExpectStatusMaps(server, client, maps);

  // A delete answered 409, which it does not list, with a page that is not JSON.
  server.Enqueue(Reply::Json(409, "busy"));
  // With no error model to decode, the call falls back to ServerError, whose text quotes the
  // status and the raw body.
  const auto err = client.DeleteVeloraGatewaysGatewayIDConnectionsID({.GatewayID = "G", .ID = "C"}).error();
  EXPECT_TRUE(err.is<ServerError>());
  EXPECT_EQ(err.text(), "Error response from server. Status code: 409; description: busy.");
}

TEST_F(ConnectionClientTest, ErrorAnswers) {
  // The helper needs an operation that has its own type for 404 but none for 409. Showing one
  // connection fits, as it lists 404 and 500.
  client::testing::ExpectErrorAnswers(
      server, [&] { return client.GetVeloraGatewaysGatewayIDConnectionsID({.GatewayID = "G", .ID = "C"}).error(); },
      Is<GetVeloraGatewaysGatewayIDConnectionsIDNotFound>);
}

TEST(ConnectionBodiesTest, ValidateChecksTheSchemaWords) {
  const auto& formats = models::DefaultFormats();
  // Validate returns an error value, so false means the body was accepted.
  EXPECT_FALSE(PostVeloraGatewaysGatewayIDConnectionsIDActionsBody{.Action = "reject"}.Validate(formats));
  EXPECT_TRUE(PostVeloraGatewaysGatewayIDConnectionsIDActionsBody{.Action = "maybe"}.Validate(formats));
  // Only the network type is set, so this also shows that the unset fields of the body do not fail
  // validation.
  EXPECT_FALSE(PostVeloraGatewaysGatewayIDConnectionsBody{.NetworkType = "classic"}.Validate(formats));
  EXPECT_TRUE(PostVeloraGatewaysGatewayIDConnectionsBody{.NetworkType = "lan"}.Validate(formats));
}

}  // namespace
}  // namespace vg::client::connection
