// The location commands end to end: the real binary, a logged-in session and a fake service.
#include <gtest/gtest.h>

#include <string>

#include "e2e/service_run.hpp"

namespace vg::test {
namespace {

using json = nlohmann::ordered_json;

class Locations : public ServiceRun {};

// The closing brace is left off: each use appends a further member, or none, and then the "}".
const std::string kDetail = R"({"billing_location":"us","name":"us-south","type":"region")";

// The location's own table and the header of the local connection locations, colours off.
const std::string kDetailTables =
    "                      \n"  // "Billing Location" (16) + 3, then 3
    "Name               us-south   \n"
    "Type               region   \n"
    "Billing Location   us   \n"
    "                      \n"
    "Local Connection Locations:      \n";

TEST_F(Locations, ListPagesThroughAndPrintsOneTable) {
  // The start value in next.href is percent-encoded: p%202 decodes to "p 2", which the second
  // request sends as p+2 beside the version. The second page has no "next", and that ends the
  // listing.
  server_.Enqueue(Reply::Json(200,
                              R"({"limit":2,"locations":[{"billing_location":"us","name":"us-south","type":"region"},)"
                              R"({"billing_location":"eu","name":"eu-de","type":"region"}],)"
                              R"("next":{"href":"https://vg.example/v1/locations?start=p%202"}})"));
  server_.Enqueue(Reply::Json(
      200, R"({"limit":2,"locations":[{"billing_location":"asia pacific","name":"jp-tok","type":"zone"}]})"));

  const auto r = Run({"locations"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Both pages share one header and one set of widths. A cell is padded to the widest entry of its
  // column plus three blanks, so "region" (6) is followed by 10 to fill "Location Type" (13 + 3).
  // The last column is not padded: "us" gets just the three blanks.
  EXPECT_EQ(r.out, "Listing Velora Service locations" + Session() +
                       "OK\n"
                       "Location   Location Type   Billing Location   \n"
                       "us-south   region          us   \n"
                       "eu-de      region          eu   \n"
                       "jp-tok     zone            asia pacific   \n");
  const auto requests = server_.Requests();
  // A wrong count has to end the test here, because requests[1] below would otherwise read past
  // the end.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Target, "/v1/locations?version=2020-03-31");
  EXPECT_EQ(requests[1].Target, "/v1/locations?start=p+2&version=2020-03-31");

  // Headers bold, first column in the entity colour.
  server_.Enqueue(Reply::Json(200, R"({"locations":[{"billing_location":"us","name":"us-south","type":"region"}]})"));
  const auto colored = Run({"locations"}, "", {{"KAVEXCLOUD_COLOR", "true"}});
  // Escape sequences do not count towards a column's width: the coloured us-south still has three
  // blanks after it, as in the plain table.
  EXPECT_NE(
      colored.out.find("\x1b[1mLocation\x1b[0m   \x1b[1mLocation Type\x1b[0m   \x1b[1mBilling Location\x1b[0m   \n"
                       "\x1b[36;1mus-south\x1b[0m   region          us   \n"),
      std::string::npos)
      << colored.out;
}

TEST_F(Locations, ListOfNoneAndJsonMode) {
  server_.Enqueue(Reply::Json(200, R"({"limit":50,"locations":[]})"));
  const auto none = Run({"locations"});
  EXPECT_EQ(none.status, 0);
  // Finding nothing is a success, and a sentence takes the place of the table, header included.
  EXPECT_EQ(none.out, "Listing Velora Service locations" + Session() + "OK\nNo Velora Service locations were found.\n");

  // The members are sent as type, name, billing_location and expected back in alphabetical order,
  // so the output is not the answer's own text.
  server_.Enqueue(Reply::Json(200, R"({"locations":[{"type":"region","name":"us-south","billing_location":"us"}]})"));
  const auto json = Run({"locations", "--output", "json"});
  EXPECT_EQ(json.status, 0);
  // The array stands alone, without progress line, OK or final newline, so standard output parses
  // as JSON.
  EXPECT_EQ(json.out,
            "[\n"
            "    {\n"
            "        \"billing_location\": \"us\",\n"
            "        \"name\": \"us-south\",\n"
            "        \"type\": \"region\"\n"
            "    }\n"
            "]");
  EXPECT_EQ(json.err, "");
}

TEST_F(Locations, ShowPrintsTheLocalConnectionLocationsOnlyWhenSent) {
  // member is spliced into kDetail, and tail is what follows kDetailTables. An absent member and a
  // null one print the same; an empty array adds one blank row. The heading belongs to
  // kDetailTables, so it is expected in all four cases. display_name is sent but gets no row.
  const struct {
    std::string member;
    std::string tail;
  } cases[] = {
      {"", ""},
      {R"(,"local_connection_locations":null)", ""},
      {R"(,"local_connection_locations":[])", "      \n"},  // no labels: the 3 + 3 blanks
      {R"(,"local_connection_locations":[{"display_name":"Dallas","name":"us-south","type":"region"},)"
       R"({"display_name":"Washington DC","name":"us-east","type":"region"}])",
       // Its own widths: "Name" and "Type" (4), not "Billing Location".
       "          \n"
       "Name   us-south   \n"
       "Type   region   \n"
       "          \n"
       "Name   us-east   \n"
       "Type   region   \n"
       "          \n"},
  };
  for (const auto& c : cases) {
    server_.Enqueue(Reply::Json(200, kDetail + c.member + "}"));
    const auto r = Run({"location", "us-south"});
    EXPECT_EQ(r.status, 0) << c.member;
    EXPECT_EQ(r.out, "Fetching information for location:us-south" + Session() + "OK\n" + kDetailTables + c.tail)
        << c.member;
    EXPECT_EQ(server_.LastRequest().Target, "/v1/locations/us-south?version=2020-03-31");
  }

  server_.Enqueue(Reply::Json(200, kDetail + R"(,"local_connection_locations":[]})"));
  const auto json = Run({"location", "us-south", "--output", "json"});
  EXPECT_EQ(json.out,
            "{\n"
            "    \"billing_location\": \"us\",\n"
            "    \"local_connection_locations\": [],\n"
            "    \"name\": \"us-south\",\n"
            "    \"type\": \"region\"\n"
            "}");
}

TEST_F(Locations, ShowNeedsExactlyOneName) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"location"}, {"location", "a", "b"}}) {
    const auto r = Run(args);
    // A usage error ends with status 2, unlike the 1 of a failed request; the error goes to
    // standard error and the usage line to standard output.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "FAILED\nIncorrect Usage: NAME is required.\n\n");
    EXPECT_NE(r.out.find("location NAME [--output json]"), std::string::npos) << r.out;
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(Locations, ServiceFailuresTellWhatFailed) {
  const std::string vgerror = R"({"errors":[{"code":"not_found","message":"No such location"}],"trace":"tr-9"})";
  const std::string text = "FAILED\nError code: not_found\nError message: No such location\nTrace ID: tr-9\n\n\n";

  // The service keeps failing, so the listing's retries end in the same answer.
  server_.SetHandler([&](const RecordedRequest&) { return Reply::Json(500, vgerror); });
  const auto list = Run({"locations"});
  EXPECT_EQ(list.status, 1);
  // The service's own error goes to standard output after the progress line, the command's summary
  // to standard error.
  EXPECT_EQ(list.out, "Listing Velora Service locations" + Session() + text);
  EXPECT_EQ(list.err, "FAILED\nFailed to list Velora Service locations.\n\n");

  server_.Enqueue(Reply::Json(404, vgerror));
  const auto show = Run({"location", "mars", "--output", "json"});
  EXPECT_EQ(show.status, 1);
  // JSON mode drops the progress line but still prints the failure as plain text.
  EXPECT_EQ(show.out, text);
  EXPECT_EQ(show.err, "FAILED\nFailed to retrieve information for the given location.\n\n");
}

}  // namespace
}  // namespace vg::test
