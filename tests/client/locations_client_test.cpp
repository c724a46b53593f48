/*
 * Checks the two read-only location operations of the client, listing and showing by name, against
 * a local HTTP server. Request and status tables go through the shared helpers, and one test
 * queues its own bodies to look at the decoded payloads. The client, server and fake session live
 * for one test, so queued replies do not carry over to the next.
 */
#include "client/locations/locations_client.hpp"

#include <gtest/gtest.h>

#include "operation_cases.hpp"

namespace vg::client::locations {
namespace {

using client::testing::Is;
using client::testing::kVersion;
using test::Reply;

class LocationsClientTest : public client::testing::OperationTest {
 protected:
  // The inherited server is already constructed here, so its URL can be taken in the initializer.
  Client client{context, BaseURL()};
};

template <class R>
util::Error ErrorOf(const util::Result<R>& result) {
  // Gives the row lambdas one return type whatever the payload is.
  return result.error();
}

TEST_F(LocationsClientTest, Requests) {
  using Case = client::testing::RequestCase<Client>;
  // A limit of 0 is still sent as limit=0. Only an unset limit is left out, as in the first row,
  // so zero must not be used to mean "no limit given".
  const std::vector<Case> cases = {
      {"list without limit", [](Client& c) { return ErrorOf(c.GetLocations({.Version = kVersion})); }, 200, "GET",
       "/v1/locations?version=2020-03-31", ""},
      {"list page", [](Client& c) { return ErrorOf(c.GetLocations({.Limit = 0, .Start = "x", .Version = kVersion})); },
       200, "GET", "/v1/locations?limit=0&start=x&version=2020-03-31", ""},
      {"show", [](Client& c) { return ErrorOf(c.GetLocationsName({.Name = "L1", .Version = kVersion})); }, 200, "GET",
       "/v1/locations/L1?version=2020-03-31", ""},
  };
  client::testing::ExpectRequests(server, client, cases);
}

TEST_F(LocationsClientTest, DetailKeepsTheServicesOrder) {
  // The reply lists L2 before L0 on purpose: a client that sorted by name would swap them and fail
  // the checks below.
  server.Enqueue(Reply::Json(200, R"({"billing_location":"us","local_connection_locations":[)"
                                  R"({"name":"L2","display_name":"Two","type":"region"},{"name":"L0"}],"name":"L1"})"));
  auto detail = client.GetLocationsName({.Name = "L1", .Version = kVersion});
  ASSERT_TRUE(detail.ok()) << detail.error().text();
  EXPECT_EQ(detail->Payload.Name, "L1");
  // The size is asserted before the two entries are indexed.
  ASSERT_EQ(detail->Payload.LocalConnectionLocations->size(), 2u);
  EXPECT_EQ((*detail->Payload.LocalConnectionLocations)[0].DisplayName, "Two");
  EXPECT_EQ((*detail->Payload.LocalConnectionLocations)[1].Name, "L0");

  server.Enqueue(Reply::Json(200, R"({"locations":[{"name":"L1","type":"region"}],"limit":100})"));
  // No parameters at all is a valid call and asks for the first page.
  auto page = client.GetLocations({});
  ASSERT_TRUE(page.ok()) << page.error().text();
  EXPECT_EQ((*page->Payload.Locations)[0].Name, "L1");
}

TEST_F(LocationsClientTest, StatusMaps) {
  using Map = client::testing::StatusMap<Client>;
  // The 400 of the list has no type of its own and therefore expects the general models::Vgerror.
  const std::vector<Map> maps = {
      {"list",
       [](Client& c) { return ErrorOf(c.GetLocations({})); },
       200,
       {{404, Is<GetLocationsNotFound>}, {500, Is<GetLocationsInternalServerError>}, {400, Is<models::Vgerror>}}},
      {"show",
       [](Client& c) { return ErrorOf(c.GetLocationsName({.Name = "L"})); },
       200,
       {{404, Is<GetLocationsNameNotFound>}, {500, Is<GetLocationsNameInternalServerError>}}},
  };
  client::testing::ExpectStatusMaps(server, client, maps);
}

TEST_F(LocationsClientTest, ErrorAnswers) {
  // Showing a location has a type for 404 and none for 409, which the helper's table takes for
  // granted.
  client::testing::ExpectErrorAnswers(
      server, [&] { return client.GetLocationsName({.Name = "L1", .Version = kVersion}).error(); },
      Is<GetLocationsNameNotFound>);
}

}  // namespace
}  // namespace vg::client::locations
