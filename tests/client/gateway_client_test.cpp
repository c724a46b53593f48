/*
 * Checks the gateway operations of the client against a local HTTP server, from the escaping of
 * IDs and bodies to typed errors, reuse of a connection and the repeat of a create after a 401.
 * Table-driven tests hand their rows to shared helpers, which queue one reply per call and compare
 * what the server received or what error came back. The other tests queue replies themselves, in
 * the order the client will consume them, and then look at the payload or at the server's recorded
 * requests. The fake session supplies the token, and its refresh callback has to be set before a
 * call that is expected to refresh.
 */
#include "client/gateway/gateway_client.hpp"

#include <gtest/gtest.h>

#include <set>

#include "operation_cases.hpp"

namespace vg::client::gateway {
namespace {

using client::testing::Is;
using client::testing::kVersion;
using test::Reply;

class GatewayClientTest : public client::testing::OperationTest {
 protected:
  // Declared in the derived fixture, so it is built after the inherited context and server that
  // its initializer uses.
  Client client{context, BaseURL()};
};

template <class R>
util::Error ErrorOf(const util::Result<R>& result) {
  // Drops the payload type so that lambdas over different operations fit one function signature.
  // On success the value tests as false.
  return result.error();
}

TEST_F(GatewayClientTest, Requests) {
  using Case = client::testing::RequestCase<Client>;
  // Escaping depends on the place. In the query a space becomes + and & becomes %26, so "a b&c" is
  // sent as a+b%26c. In the path a space becomes %20 and a slash %2F, so "a/../b c" stays one
  // segment, a%2F..%2Fb%20c, and its dots cannot climb to another resource. An empty start is left
  // out like an unset one.
  const std::vector<Case> cases = {
      {"list, first page", [](Client& c) { return ErrorOf(c.GetVeloraGateways({.Limit = 50, .Version = kVersion})); },
       200, "GET", "/v1/velora_gateways?limit=50&version=2020-03-31", ""},
      {"list, next page",
       [](Client& c) { return ErrorOf(c.GetVeloraGateways({.Limit = 50, .Start = "a b&c", .Version = kVersion})); },
       200, "GET", "/v1/velora_gateways?limit=50&start=a+b%26c&version=2020-03-31", ""},
      {"list, empty start and no version", [](Client& c) { return ErrorOf(c.GetVeloraGateways({.Start = ""})); }, 200,
       "GET", "/v1/velora_gateways", ""},
      {"show, ID escaped as one path segment",
       [](Client& c) { return ErrorOf(c.GetVeloraGatewaysID({.ID = "a/../b c", .Version = kVersion})); }, 200, "GET",
       "/v1/velora_gateways/a%2F..%2Fb%20c?version=2020-03-31", ""},
      {"create, global",
       [](Client& c) {
         // No resource group is set, so the body must not mention one.
         return ErrorOf(
             c.PostVeloraGateways({.Body = {.Global = true, .Location = "L1", .Name = "gw1"}, .Version = kVersion}));
       },
       201, "POST", "/v1/velora_gateways?version=2020-03-31", R"({"global":true,"location":"L1","name":"gw1"})"},
      {"create, local in a resource group",
       [](Client& c) {
         return ErrorOf(
             c.PostVeloraGateways({.Body = {.Global = false,
                                            .Name = "<gw&1>",
                                            .ResourceGroup = PostVeloraGatewaysParamsBodyResourceGroup{"rg"}},
                                   .Version = kVersion}));
       },
       201, "POST", "/v1/velora_gateways?version=2020-03-31",
       R"({"global":false,"name":"\u003cgw\u00261\u003e","resource_group":{"id":"rg"}})"},
      {"update, name only",
       [](Client& c) {
         // A patch sends only the fields that are set, so the others are not touched by accident.
         // With nothing set, as in the next row, the body is still the object {}.
         return ErrorOf(c.PatchVeloraGatewaysID({.Body = {.Name = "new"}, .ID = "g1", .Version = kVersion}));
       },
       200, "PATCH", "/v1/velora_gateways/g1?version=2020-03-31", R"({"name":"new"})"},
      {"update, nothing set", [](Client& c) { return ErrorOf(c.PatchVeloraGatewaysID({.ID = "g1"})); }, 200, "PATCH",
       "/v1/velora_gateways/g1", "{}"},
      {"delete", [](Client& c) { return ErrorOf(c.DeleteVeloraGatewaysID({.ID = "g1", .Version = kVersion})); }, 204,
       "DELETE", "/v1/velora_gateways/g1?version=2020-03-31", ""},
  };
  client::testing::ExpectRequests(server, client, cases);
}

TEST_F(GatewayClientTest, SuccessPayloads) {
  // The first gateway has a key the model does not know, which must be skipped without failing the
  // decode. The two raw strings join into one JSON body.
  server.Enqueue(Reply::Json(200, R"({"limit":50,"next":{"href":"https://vg.example/v1/velora_gateways?start=s2"},)"
                                  R"("velora_gateways":[{"id":"g1","global":true,"unknown":1},{"id":"g2"}]})"));
  auto page = client.GetVeloraGateways({.Limit = 50, .Version = kVersion});
  ASSERT_TRUE(page.ok()) << page.error().text();
  EXPECT_EQ(page->Payload.Limit, 50);
  // The list is checked for presence and then for size, because the lines after it dereference and
  // index it.
  ASSERT_TRUE(page->Payload.VeloraGateways);
  ASSERT_EQ(page->Payload.VeloraGateways->size(), 2u);
  EXPECT_TRUE((*page->Payload.VeloraGateways)[0].Global);
  EXPECT_EQ((*page->Payload.VeloraGateways)[1].ID, "g2");
  EXPECT_EQ(page->Payload.Next->Href, "https://vg.example/v1/velora_gateways?start=s2");

  // An empty body is an empty payload.
  server.Enqueue(Reply::Empty(200));
  auto shown = client.GetVeloraGatewaysID({.ID = "g1"});
  ASSERT_TRUE(shown.ok()) << shown.error().text();
  // Compared with a default gateway, which proves that no field was filled in.
  EXPECT_EQ(shown->Payload, models::Gateway{});

  // A body that does not decode fails the operation even though the change was made.
  server.Enqueue(Reply::Json(201, R"({"id":"g3","created_at":"2020-03-31 12:00:00"})"));
  // The JSON itself is well formed. It is created_at, with a space between date and time and no
  // zone, that does not decode.
  auto created = client.PostVeloraGateways({.Body = {.Name = "gw3"}});
  EXPECT_FALSE(created.ok());
  // The server answered with a success status, so the failure to read the body must not look like
  // an error response.
  EXPECT_FALSE(created.error().is<ServerError>());
  server.Enqueue(Reply::Json(201, "not json"));
  EXPECT_FALSE(client.PostVeloraGateways({.Body = {.Name = "gw3"}}).ok());
}

TEST_F(GatewayClientTest, StatusMaps) {
  using Map = client::testing::StatusMap<Client>;
  // Delete and create also list 200 although it is a 2xx status: they succeed with 204 and 201,
  // and any other status goes down the error path. Their 200 rows and the 409 of create expect the
  // general models::Vgerror because the operation has no type for them.
  const std::vector<Map> maps = {
      {"delete",
       [](Client& c) { return ErrorOf(c.DeleteVeloraGatewaysID({.ID = "g"})); },
       204,
       {{400, Is<DeleteVeloraGatewaysIDBadRequest>},
        {404, Is<DeleteVeloraGatewaysIDNotFound>},
        {409, Is<DeleteVeloraGatewaysIDConflict>},
        {200, Is<models::Vgerror>}}},
      {"list",
       [](Client& c) { return ErrorOf(c.GetVeloraGateways({})); },
       200,
       {{404, Is<GetVeloraGatewaysNotFound>}, {500, Is<GetVeloraGatewaysInternalServerError>}}},
      {"show",
       [](Client& c) { return ErrorOf(c.GetVeloraGatewaysID({.ID = "g"})); },
       200,
       {{404, Is<GetVeloraGatewaysIDNotFound>}, {500, Is<GetVeloraGatewaysIDInternalServerError>}}},
      {"update",
       [](Client& c) { return ErrorOf(c.PatchVeloraGatewaysID({.ID = "g"})); },
       200,
       {{400, Is<PatchVeloraGatewaysIDBadRequest>},
        {404, Is<PatchVeloraGatewaysIDNotFound>},
        {409, Is<PatchVeloraGatewaysIDConflict>},
        {500, Is<PatchVeloraGatewaysIDInternalServerError>}}},
      {"create",
       [](Client& c) { return ErrorOf(c.PostVeloraGateways({})); },
       201,
       {{400, Is<PostVeloraGatewaysBadRequest>},
        {404, Is<PostVeloraGatewaysNotFound>},
        {500, Is<PostVeloraGatewaysInternalServerError>},
        {409, Is<models::Vgerror>},
        {200, Is<models::Vgerror>}}},
  };
  // Retries are switched off inside the helper, so a listed 500 for a GET takes one reply and
  // leaves the next row's reply in the queue.
  client::testing::ExpectStatusMaps(server, client, maps);

  // The typed error keeps the body for callers that look past the text.
  server.Enqueue(Reply::Json(404, client::testing::kVgerrorBody));
  auto missing = client.GetVeloraGatewaysID({.ID = "g"});
  // Asserted first, because the next line follows the pointer that as<> gives for this type.
  ASSERT_TRUE(missing.error().is<GetVeloraGatewaysIDNotFound>());
  EXPECT_EQ(missing.error().as<GetVeloraGatewaysIDNotFound>()->Payload.Trace, "abc-123");
}

TEST_F(GatewayClientTest, ErrorAnswers) {
  // Uses the show operation because it has a type for 404 and none for 409, as the helper's table
  // requires.
  client::testing::ExpectErrorAnswers(
      server, [&] { return client.GetVeloraGatewaysID({.ID = "g", .Version = kVersion}).error(); },
      Is<GetVeloraGatewaysIDNotFound>);
}

TEST_F(GatewayClientTest, PagesOfAListingShareOneConnection) {
  // Empty for the first page, so that request has no start parameter. The loop then makes up its
  // own markers, s1 for page 2 up to s4 for page 5, as the replies carry no next link.
  std::string start;
  for (int page = 1; page <= 5; ++page) {
    server.Enqueue(Reply::Json(200, R"({"velora_gateways":[]})"));
    auto res = client.GetVeloraGateways({.Limit = 50, .Start = start, .Version = kVersion});
    ASSERT_TRUE(res.ok()) << res.error().text();
    start = "s" + std::to_string(page);
  }
  // The remote port is the client's end of the connection. Five requests from one port mean one
  // connection was reused, while a new connection per page would normally show further ports.
  std::set<int> ports;
  for (const auto& r : server.Requests()) ports.insert(r.RemotePort);
  EXPECT_EQ(ports.size(), 1u);
}

TEST_F(GatewayClientTest, RetriedCreateSendsTheSameBody) {
  server.Enqueue(Reply::Json(401, "{}"));
  server.Enqueue(Reply::Json(201, R"({"id":"g9","name":"gw9"})"));
  // Without this callback the fake session's refresh fails. The session also stores the returned
  // token, from which the second request takes its header.
  context.Refresh = [] { return util::Result<std::string>("Bearer new-token"); };
  auto created = client.PostVeloraGateways({.Body = {.Global = false, .Name = "gw9"}, .Version = kVersion});
  ASSERT_TRUE(created.ok()) << created.error().text();
  EXPECT_EQ(created->Payload.ID, "g9");
  const auto requests = server.Requests();
  // Exactly two: the refused attempt and its repeat. The count is asserted because both entries
  // are indexed below.
  ASSERT_EQ(requests.size(), 2u);
  // The literal shows that the repeated body is complete, and the comparison after it that nothing
  // changed between the attempts.
  EXPECT_EQ(requests[1].Body, R"({"global":false,"name":"gw9"})");
  EXPECT_EQ(requests[1].Body, requests[0].Body);
  EXPECT_EQ(requests[1].Header("Authorization"), "Bearer new-token");
}

}  // namespace
}  // namespace vg::client::gateway
