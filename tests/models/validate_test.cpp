/*
 * Decodes short JSON bodies into the model types and compares the complete text of what Validate
 * returns, so wording, path and order of the failures are all fixed. Most cases go through one
 * table, whose rows choose the model type by pointing at an instance of Failures. A second test
 * hands different format registries to Validate for the same decoded gateway.
 */
#include <gtest/gtest.h>

#include "models/connection.hpp"
#include "models/gateway.hpp"
#include "models/locations.hpp"
#include "models/pages.hpp"
#include "models/vgerror.hpp"

namespace vg::models {
namespace {

constexpr const char* kLink = R"('^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')";

// Decodes `body` as a T and gives the text of Validate ("" when it passes).
template <class T>
std::string Failures(std::string_view body) {
  auto v = FromJson<T>(body);
  // No row expects this prefix, so a body that cannot be decoded fails its case instead of passing
  // for a valid one.
  if (!v) return "decode error: " + v.error().text();
  const util::Error err = v->Validate(DefaultFormats());
  // Pins the error's type without a column for it: another type gives a text that matches no row.
  if (err && !err.is<CompositeValidationError>()) return "unexpected error type: " + err.text();
  return err.text();
}

// Failures do not follow the order of the body: in "vgerror entries" trace comes first in the JSON
// and last in the text. Entries count from 0, and the null one at index 1 adds no line but keeps
// its place, so the third entry is errors.2.
TEST(Validate, SchemaRules) {
  const struct {
    const char* name;
    std::string (*failures)(std::string_view);
    std::string body;
    // A std::string, since the rows that join kLink build their text at run time and a plain
    // pointer would outlive the temporary.
    std::string text;
  } cases[] = {
      {"valid gateway", Failures<Gateway>,
       R"({"created_at":"2020-03-31T12:00:00Z","resource_group":{"href":"https://h/rg#f"}})", ""},
      {"empty gateway", Failures<Gateway>, "{}", ""},
      {"resource group href without fragment", Failures<Gateway>, R"({"resource_group":{"href":"https://h/rg"}})",
       "validation failure list:\nresource_group.href in body should match "
       R"('^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))')"},
      {"network type", Failures<Connection>, R"({"network_type":"vpn"})",
       "validation failure list:\nnetwork_type in body should be one of [vpc classic]"},
      {"classic network", Failures<Connection>, R"({"network_type":"classic"})", ""},
      {"location type", Failures<Locations>, R"({"type":"zone"})",
       "validation failure list:\ntype in body should be one of [region]"},
      {"location detail type", Failures<LocationDetail>,
       R"({"type":"zone","local_connection_locations":[{"type":"x"}]})",
       "validation failure list:\ntype in body should be one of [region]"},
      {"vgerror without errors", Failures<Vgerror>, R"({"trace":"abc-123_X"})",
       "validation failure list:\nerrors in body is required"},
      {"vgerror with an empty list", Failures<Vgerror>, R"({"errors":[]})", ""},
      {"vgerror entries", Failures<Vgerror>,
       R"({"trace":"a b","errors":[{"code":"not_found","more_info":"https://d/x"},null,)"
       R"({"code":"Not-Found","more_info":"ftp://d","target":{}},{"target":{"name":"n","type":"body"}}]})",
       "validation failure list:\n"
       "errors.2.code in body should match '^[a-z]+(_[a-z]+)*$'\n"
       "errors.2.more_info in body should match " +
           std::string(kLink) +
           "\n"
           "errors.2.target.name in body is required\n"
           "errors.2.target.type in body is required\n"
           "errors.3.target.type in body should be one of [field parameter header]\n"
           "trace in body should match '^[-0-9a-zA-Z_]+$'"},
      {"limit 0 is not checked", Failures<GetVeloraGatewaysOKBody>, R"({"limit":0})", ""},
      {"page bounds", Failures<GetVeloraGatewaysOKBody>, R"({"limit":101,"total_count":-1})",
       "validation failure list:\nlimit in body should be less than or equal to 100\n"
       "total_count in body should be greater than or equal to 0"},
      {"limit below 1", Failures<GetLocationsOKBody>, R"({"locations":[],"limit":-1,"total_count":0})",
       "validation failure list:\nlimit in body should be greater than or equal to 1"},
      {"links", Failures<GetVeloraGatewaysOKBody>,
       R"({"first":{},"next":{"href":"start=2"},"velora_gateways":[{},{"resource_group":{"href":"x"}}]})",
       "validation failure list:\nfirst.href in body is required\nnext.href in body should match " +
           std::string(kLink) +
           "\nvelora_gateways.1.resource_group.href in body should match "
           R"('^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))')"},
      {"valid links", Failures<GetVeloraGatewaysGatewayIDConnectionsOKBody>,
       R"({"connections":[],"first":{"href":"https://h/c?limit=1"},"next":{"href":"http://h/c?start=x#top"},"limit":100})",
       ""},
      {"connections list required", Failures<GetVeloraGatewaysGatewayIDConnectionsOKBody>,
       R"({"connections":null,"limit":1})", "validation failure list:\nconnections in body is required"},
      {"connection entries", Failures<GetVeloraGatewaysGatewayIDConnectionsOKBody>,
       R"({"connections":[{"network_type":"x"}]})",
       "validation failure list:\nconnections.0.network_type in body should be one of [vpc classic]"},
      {"locations list required", Failures<GetLocationsOKBody>, "{}",
       "validation failure list:\nlocations in body is required"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.failures(c.body), c.text) << c.name;
}

TEST(Validate, UsesTheFormatRegistry) {
  auto g = FromJson<Gateway>(R"({"created_at":"2020-03-31T12:00:00Z"})");
  ASSERT_TRUE(g.ok());
  EXPECT_FALSE(g->Validate(DefaultFormats()));

  Formats none;
  // A set time whose format the registry does not know is a failure, not a skipped check.
  EXPECT_EQ(g->Validate(none).text(), "validation failure list:\ncreated_at in body has the unknown format date-time");
  Formats strict;
  strict.Add("date-time", [](std::string_view) { return false; });
  // The message shows the decoded time written out again with milliseconds, 12:00:00.000Z for the
  // 12:00:00Z of the body.
  EXPECT_EQ(g->Validate(strict).text(),
            "validation failure list:\ncreated_at in body must be of type date-time: \"2020-03-31T12:00:00.000Z\"");
  // An unset time is not checked.
  EXPECT_FALSE(Gateway{}.Validate(strict));
}

}  // namespace
}  // namespace vg::models
