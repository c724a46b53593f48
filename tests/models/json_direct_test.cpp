// The direct reader must give the tree reader's value whenever it answers, and leave to the
// tree every input whose value or error the tree words in its own way.
#include <gtest/gtest.h>

#include <string>

#include "models/gateway.hpp"
#include "models/json_codec.hpp"
#include "models/json_direct.hpp"
#include "models/pages.hpp"

namespace vg::models {
namespace {

// One gateway of a page as the service sends it.
const std::string kGateway =
    R"({"created_at":"2026-12-15T08:51:05.184Z","crn":"crn:v1:lumora:public:velora-gateway::a/acc::gateway:g1",)"
    R"("global":true,"id":"g1","location":"na-east","name":"seed-gw-0001",)"
    R"("resource_group":{"href":"https://127.0.0.1:38543/v2/resource_groups/rg","id":"rg"},"status":"available"})";

TEST(DirectDecoding, AnswersWhatTheTreeAnswers) {
  const std::string pages[] = {
      R"({"first":{"href":"https://h/v1/velora_gateways?limit=50"},"limit":50,"next":{"href":"https://h/v1/velora_gateways?start=x"},"total_count":10000,"velora_gateways":[)" +
          kGateway + "," + kGateway + "]}",
      " \r\n\t{ \"velora_gateways\" : [ ] , \"limit\" : 0 } \n",
      R"({"velora_gateways":[null,{}],"total_count":-0,"first":null})",
      R"({"limit":-123456789012345678,"total_count":999999999999999999})",
      // Unknown members of every kind are read past, duplicates among them included.
      R"({"x":{"a":[1,-2.50,true,false,null,"s\n\u00e9",{}],"b":{"c":[]}},"x":"again","velora_gateways":[]})",
      // Escapes, a pair of surrogates, U+0000, DEL and UTF-8 as it is.
      R"({"velora_gateways":[{"name":"a\"b\\c\/d\b\f\n\r\t\u0041\u00E9\u20ac\ud83d\ude00\u0000)"
      "\x7f"
      R"(","location":"caf)"
      "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"
      R"(","created_at":"2020-03-31T12:00:00.123456+05:30"}]})",
      "null",
      // Lone surrogates read as U+FFFD.
      R"({"velora_gateways":[{"name":"\udc00\ud800x\ud800\u0041\uDBFF\ud800\udc00\\ud800","id":"\ud800"}]})",
  };
  for (const auto& page : pages) {
    const auto direct = DecodeDirect<GetVeloraGatewaysOKBody>(page);
    const auto tree = FromJsonTree<GetVeloraGatewaysOKBody>(page);
    ASSERT_TRUE(direct.has_value()) << page;
    ASSERT_TRUE(tree.ok()) << page;
    EXPECT_EQ(*direct, *tree) << page;
  }
  // Strings are scanned several bytes at a time: a byte that needs care at any offset.
  for (const std::string special : {"\\\"", "\xc3\xa9", "\\n", "\x7f"}) {
    for (std::size_t at = 0; at < 18; ++at) {
      const std::string body = R"({"name":")" + std::string(at, 'a') + special + std::string(9, 'b') + R"("})";
      const auto direct = DecodeDirect<Gateway>(body);
      ASSERT_TRUE(direct.has_value()) << body;
      EXPECT_EQ(*direct, *FromJsonTree<Gateway>(body)) << body;
    }
  }
}

TEST(DirectDecoding, LeavesTheUnusualToTheTree) {
  const struct {
    const char* why;
    std::string body;
  } cases[] = {
      // The tree keeps the last value of a member given twice.
      {"member given twice", R"({"name":"first","name":"last"})"},
      {"bytes that are not UTF-8", "{\"name\":\"a\xff\xc3\"}"},
      {"UTF-8 outside a string", "{\"name\":\"a\"\xc2\xa0}"},
      {"byte-order mark", "\xef\xbb\xbf{}"},
      {"bad escape", R"({"name":"\x"})"},
      {"short unicode escape", R"({"name":"\u12"})"},
      {"control character in a string", "{\"name\":\"a\tb\"}"},
      {"escaped member name", R"({"n\u0061me":"x"})"},
      {"wrong type", R"({"name":1})"},
      {"boolean as text", R"({"global":"true"})"},
      {"date-time that does not parse", R"({"created_at":"yesterday"})"},
      {"date-time of the wrong type", R"({"created_at":1})"},
      {"trailing text", R"({"name":"x"} {})"},
      {"trailing text after a NUL byte", std::string("{\"name\":\"x\"}\0junk", 17)},
      {"trailing comma", R"({"name":"x",})"},
      {"missing colon", R"({"name" "x"})"},
      {"unterminated", R"({"name":"x")"},
      {"literal run on", R"({"global":truex})"},
      {"leading zero", R"({"x":01})"},
      {"exponent", R"({"x":1e400})"},
      {"fraction without digits", R"({"x":1.})"},
      {"19 digits", R"({"x":1000000000000000000})"},
      {"deep unknown member", R"({"x":)" + std::string(70, '[') + std::string(70, ']') + "}"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DecodeDirect<Gateway>(c.body).has_value()) << c.why;
    // FromJson falls back to the tree: same value, or the same error text.
    const auto got = FromJson<Gateway>(c.body);
    const auto tree = FromJsonTree<Gateway>(c.body);
    ASSERT_EQ(got.ok(), tree.ok()) << c.why;
    if (got.ok()) {
      EXPECT_EQ(*got, *tree) << c.why;
    } else {
      EXPECT_EQ(got.error().text(), tree.error().text()) << c.why;
    }
  }
  for (const std::string bad : {"\x01", "\x1f", "\xff", "\xc3"}) {
    for (std::size_t at = 0; at < 18; ++at) {
      const std::string body = R"({"name":")" + std::string(at, 'a') + bad + std::string(9, 'b') + R"("})";
      EXPECT_FALSE(DecodeDirect<Gateway>(body).has_value()) << body;
    }
  }
  EXPECT_EQ(FromJson<Gateway>(R"({"name":"first","name":"last"})")->Name, "last");
  EXPECT_EQ(FromJson<Gateway>("{\"name\":\"a\xff\"}")->Name, "a\xef\xbf\xbd");

  // Integers: the page's limit refuses what does not fit, in the tree's words.
  for (const char* limit : {"1.0", "9223372036854775808", "5e1"}) {
    const std::string body = std::string(R"({"limit":)") + limit + "}";
    EXPECT_FALSE(DecodeDirect<GetVeloraGatewaysOKBody>(body).has_value()) << limit;
    EXPECT_FALSE(FromJson<GetVeloraGatewaysOKBody>(body).ok()) << limit;
  }
}

}  // namespace
}  // namespace vg::models
