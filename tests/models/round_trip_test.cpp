/*
 * Checks the JSON form of the gateway, connection, location, error and page records by decoding a
 * text and encoding the result again. Table rows pair an input with the exact output expected and
 * point to the Again instance for their type. Again turns a decoding failure into text as well, so
 * the success table and the error table are compared in the same way. The other tests build or
 * inspect records directly, for the optional total count, the indented form and what a failed
 * binary decode leaves behind.
 */
#include <gtest/gtest.h>

#include "models/connection.hpp"
#include "models/gateway.hpp"
#include "models/locations.hpp"
#include "models/pages.hpp"
#include "models/vgerror.hpp"

namespace vg::models {
namespace {

// A gateway whose created_at was never set still writes the member, as the first instant of year
// 1, so it appears in the expected text of gateways that say nothing about it. The braces are left
// to the rows, which append further members after it.
constexpr const char* kUnset = R"("created_at":"0001-01-01T00:00:00.000Z")";

// Decodes `in` as a T and writes it back compact.
template <class T>
std::string Again(std::string_view in) {
  // The error text gets a prefix that no JSON document can start with, so a failure can't be
  // mistaken for encoded output.
  auto v = FromJson<T>(in);
  if (!v) return "error: " + v.error().text();
  return ToJson(*v);
}

// One row of a table. The plain function pointer hides the record type, which lets rows for
// different records share one array. The name is only printed when the row fails.
struct Case {
  const char* name;
  std::string (*again)(std::string_view);
  std::string in;
  std::string out;
};

// Output order is fixed by the record and not by the input. Empty strings, a false global and a
// page limit of 0 are dropped, while a total_count of 0 is kept because absence is a separate
// state there. Lists have two empty forms: absent or null writes null, and [] stays []. For dates,
// null leaves created_at unset but an empty string becomes 1970, and fractions are cut to
// milliseconds, so .123456 comes back as .123.
TEST(RoundTrip, RecordsKeepOrderOmitEmptiesAndWriteNulls) {
  const Case cases[] = {
      {"gateway without global", Again<Gateway>, R"({"id":"g1","name":"gw"})",
       std::string("{") + kUnset + R"(,"id":"g1","name":"gw"})"},
      {"gateway in any order, unknown members ignored", Again<Gateway>,
       R"({"status":"available","extra":{"a":[1,{"b":null}]},"resource_group":{"id":"rg","href":"https://h/rg","x":1},)"
       R"("name":"n","location":"us-south","id":"i","global":true,"crn":"crn:v1:a/acc::gw:i",)"
       R"("created_at":"2020-03-31T12:00:00.123456Z"})",
       R"({"created_at":"2020-03-31T12:00:00.123Z","crn":"crn:v1:a/acc::gw:i","global":true,"id":"i",)"
       R"("location":"us-south","name":"n","resource_group":{"href":"https://h/rg","id":"rg"},"status":"available"})"},
      {"nulls leave members empty", Again<Gateway>,
       R"({"created_at":null,"name":null,"global":null,"resource_group":null,"status":null})",
       std::string("{") + kUnset + "}"},
      {"empty strings and false are left out", Again<Gateway>, R"({"name":"","global":false,"crn":""})",
       std::string("{") + kUnset + "}"},
      {"a present but empty resource group is written", Again<Gateway>, R"({"resource_group":{}})",
       std::string("{") + kUnset + R"(,"resource_group":{}})"},
      {"empty created_at is the Unix epoch", Again<Gateway>, R"({"created_at":""})",
       R"({"created_at":"1970-01-01T00:00:00.000Z"})"},
      {"the offset is kept", Again<Gateway>, R"({"created_at":"2020-03-31T12:00:00.500-0130"})",
       R"({"created_at":"2020-03-31T12:00:00.500-01:30"})"},
      {"html characters escaped", Again<Gateway>, R"({"name":"<a&b>","status":"\u2028"})",
       std::string("{") + kUnset + R"(,"name":"\u003ca\u0026b\u003e","status":"\u2028"})"},
      {"top-level null is an empty record", Again<Gateway>, "null", std::string("{") + kUnset + "}"},
      {"connection", Again<Connection>,
       R"({"status":"attached","request_status":"approved","network_type":"vpc","network_id":"crn:n",)"
       R"("network_account_id":"acc","name":"c","id":"c1"})",
       R"({"id":"c1","name":"c","network_account_id":"acc","network_id":"crn:n","network_type":"vpc",)"
       R"("request_status":"approved","status":"attached"})"},
      {"empty connection", Again<Connection>, "{}", "{}"},
      {"location entry", Again<Locations>, R"({"type":"region","name":"us-south","billing_location":"us"})",
       R"({"billing_location":"us","name":"us-south","type":"region"})"},
      {"location detail without local locations", Again<LocationDetail>, R"({"name":"L1"})",
       R"({"local_connection_locations":null,"name":"L1"})"},
      {"location detail with null local locations", Again<LocationDetail>, R"({"local_connection_locations":null})",
       R"({"local_connection_locations":null})"},
      {"location detail with an empty list", Again<LocationDetail>, R"({"local_connection_locations":[]})",
       R"({"local_connection_locations":[]})"},
      {"location detail entries in order", Again<LocationDetail>,
       R"({"type":"region","local_connection_locations":[{"type":"region","name":"b","display_name":"B"},{"name":"a"}]})",
       R"({"local_connection_locations":[{"display_name":"B","name":"b","type":"region"},{"name":"a"}],"type":"region"})"},
      {"vgerror without errors", Again<Vgerror>, "{}", R"({"errors":null})"},
      {"vgerror entries", Again<Vgerror>,
       R"({"trace":"t-1","errors":[null,{"target":{}},{"more_info":"https://d","message":"m","code":"c",)"
       R"("target":{"type":"parameter","name":"id"}}]})",
       R"({"errors":[{},{"target":{"name":"","type":""}},{"code":"c","message":"m","more_info":"https://d",)"
       R"("target":{"name":"id","type":"parameter"}}],"trace":"t-1"})"},
      {"gateways page: list last, absent total_count left out", Again<GetVeloraGatewaysOKBody>,
       R"({"velora_gateways":[{"id":"g"}],"next":{"href":"https://h/v1/velora_gateways?start=abc&limit=50"},)"
       R"("limit":50,"first":{"href":"https://h/v1/velora_gateways?limit=50"}})",
       R"({"first":{"href":"https://h/v1/velora_gateways?limit=50"},"limit":50,)"
       R"("next":{"href":"https://h/v1/velora_gateways?start=abc\u0026limit=50"},"velora_gateways":[{)" +
           std::string(kUnset) + R"(,"id":"g"}]})"},
      {"empty gateways page", Again<GetVeloraGatewaysOKBody>, "{}", R"({"velora_gateways":null})"},
      {"connections page: list first, total_count 0 kept", Again<GetVeloraGatewaysGatewayIDConnectionsOKBody>,
       R"({"total_count":0,"limit":0,"connections":[]})", R"({"connections":[],"total_count":0})"},
      {"connections page without total_count", Again<GetVeloraGatewaysGatewayIDConnectionsOKBody>,
       R"({"connections":[{"id":"c"}],"limit":10})", R"({"connections":[{"id":"c"}],"limit":10})"},
      {"locations page: list between limit and next", Again<GetLocationsOKBody>,
       R"({"total_count":3,"next":{"href":null},"locations":[{"name":"a"}],"limit":1,"first":{}})",
       R"({"first":{"href":null},"limit":1,"locations":[{"name":"a"}],"next":{"href":null},"total_count":3})"},
      {"a list of gateways", Again<std::vector<Gateway>>, R"([{"global":true},null])",
       std::string("[{") + kUnset + R"(,"global":true},{)" + kUnset + "}]"},
      {"an empty list", Again<std::vector<Connection>>, "[]", "[]"},
  };
  // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
  for (const auto& c : cases) EXPECT_EQ(c.again(c.in), c.out) << c.name;
}

// Looks at the decoded optional itself: a missing total_count gives no value, and a given 0 gives
// a value of zero.
TEST(RoundTrip, TotalCountAbsentIsNotZero) {
  auto absent = FromJson<GetVeloraGatewaysGatewayIDConnectionsOKBody>(R"({"connections":[]})");
  auto zero = FromJson<GetVeloraGatewaysGatewayIDConnectionsOKBody>(R"({"connections":[],"total_count":0})");
  // Both results are dereferenced below, which needs them to hold a page, hence ASSERT.
  ASSERT_TRUE(absent.ok());
  ASSERT_TRUE(zero.ok());
  EXPECT_FALSE(absent->TotalCount.has_value());
  EXPECT_EQ(zero->TotalCount, std::optional<std::int64_t>(0));
}

// The second argument of ToJson is the number of blanks per level, so the id inside
// resource_group, three levels down, stands after 12. Empty lists and records stay on one line
// even when indenting.
TEST(RoundTrip, IndentedOutputOfTheCommands) {
  Gateway g;
  g.ID = "g1";
  // The group has to be present before its ID can be set through the arrow.
  g.ResourceGroup = GatewayResourceGroup{};
  g.ResourceGroup->ID = "rg";
  Connection empty;
  EXPECT_EQ(ToJson(std::vector<Gateway>{g}, 4),
            "[\n"
            "    {\n"
            "        \"created_at\": \"0001-01-01T00:00:00.000Z\",\n"
            "        \"id\": \"g1\",\n"
            "        \"resource_group\": {\n"
            "            \"id\": \"rg\"\n"
            "        }\n"
            "    }\n"
            "]");
  EXPECT_EQ(ToJson(std::vector<Connection>{}, 4), "[]");
  EXPECT_EQ(ToJson(empty, 4), "{}");
  LocationDetail detail;
  // Makes the list present but empty, which is written as []; left unset it would be written as
  // null.
  detail.LocalConnectionLocations.emplace();
  EXPECT_EQ(ToJson(detail, 4), "{\n    \"local_connection_locations\": []\n}");
}

// The error names the member by its path from the top, with list positions counted from 0:
// velora_gateways.1.resource_group.id lies in the second gateway. A number is quoted with its
// value, other kinds by kind alone, and a mismatch at the top level says "value" in place of a
// member. One bad member fails the whole record, as in the row where a valid name precedes a bad
// created_at.
TEST(RoundTrip, DecodingFailsOnWrongTypes) {
  const Case cases[] = {
      {"bool as text", Again<Gateway>, R"({"global":"yes"})",
       R"(error: json: cannot unmarshal string into member "global" of type boolean)"},
      {"text as number", Again<Gateway>, R"({"name":5})",
       R"(error: json: cannot unmarshal number 5 into member "name" of type string)"},
      {"record as list", Again<Gateway>, R"({"resource_group":[]})",
       R"(error: json: cannot unmarshal array into member "resource_group" of type object)"},
      {"date-time as number", Again<Gateway>, R"({"created_at":0})",
       R"(error: json: cannot unmarshal number 0 into member "created_at" of type date-time string)"},
      {"date-time with a blank", Again<Gateway>, R"({"name":"ok","created_at":"2020-03-31 12:00:00"})",
       R"(error: json: cannot decode member "created_at": parsing time "2020-03-31 12:00:00": )"
       R"(not a date-time of the form 2006-01-02T15:04:05Z07:00)"},
      {"deep path", Again<GetVeloraGatewaysOKBody>, R"({"velora_gateways":[{},{"resource_group":{"id":1}}]})",
       R"(error: json: cannot unmarshal number 1 into member "velora_gateways.1.resource_group.id" of type string)"},
      {"list as record", Again<Vgerror>, R"({"errors":{}})",
       R"(error: json: cannot unmarshal object into member "errors" of type array)"},
      {"page limit as text", Again<GetLocationsOKBody>, R"({"limit":"50"})",
       R"(error: json: cannot unmarshal string into member "limit" of type int64)"},
      {"top-level list", Again<Gateway>, "[]", R"(error: json: cannot unmarshal array into value of type object)"},
      {"top-level text", Again<Vgerror>, R"("oops")",
       R"(error: json: cannot unmarshal string into value of type object)"},
  };
  // The expected texts here carry the prefix that Again puts before an error.
  for (const auto& c : cases) EXPECT_EQ(c.again(c.in), c.out) << c.name;
}

// UnmarshalBinary returns something that is true on failure, the reverse of the result of
// FromJson, so ASSERT_FALSE below means that decoding succeeded.
TEST(RoundTrip, BinaryFormsReplaceOnlyOnSuccess) {
  Connection c;
  ASSERT_FALSE(UnmarshalBinary(c, R"({"name":"n","id":"i"})"));
  EXPECT_EQ(c.Name, "n");
  // The valid name comes before the id of the wrong type, so a decoder that wrote straight into c
  // would already have changed Name when it failed.
  EXPECT_TRUE(UnmarshalBinary(c, R"({"name":"other","id":7})"));
  EXPECT_EQ(c.Name, "n");
  // Both members still come from the first decode, and id is written first although the input gave
  // name first.
  EXPECT_EQ(MarshalBinary(c), R"({"id":"i","name":"n"})");
}

}  // namespace
}  // namespace vg::models
