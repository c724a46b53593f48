// Bodies come from the network: no input may crash the decoder or reach undefined behaviour.
#include <gtest/gtest.h>

#include "models/gateway.hpp"
#include "models/pages.hpp"
#include "models/vgerror.hpp"

namespace vg::models {
namespace {

std::string Nested(int depth, const std::string& open, const std::string& close, const std::string& inner = "") {
  std::string s;
  s.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(HostileInput, DeepNestingIsRefusedWhileParsing) {
  const std::string too_deep[] = {
      Nested(100000, "[", "]"),
      Nested(100000, R"({"a":)", "}", "1"),
      R"({"name":"x","extra":)" + Nested(100000, "[", "]") + "}",
      R"({"errors":[)" + Nested(100000, R"({"target":)", "}", "{}") + "]}",
      Nested(100000, "[", ""),  // never closed
  };
  for (const auto& body : too_deep) {
    auto v = FromJson<Vgerror>(body);
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error().text(), "invalid JSON: nested deeper than 512 levels");
  }
  // The limit itself is accepted: the record is one level, the unknown member the rest.
  EXPECT_TRUE(FromJson<Gateway>(R"({"x":)" + Nested(kMaxJsonDepth - 1, "[", "]") + "}").ok());
  EXPECT_FALSE(FromJson<Gateway>(R"({"x":)" + Nested(kMaxJsonDepth, "[", "]") + "}").ok());
}

TEST(HostileInput, IntegersMustFitInt64) {
  const char* refused[] = {
      "1e300",
      "-1e300",
      "1.5",
      "1.0",
      "5e1",
      "-0.0",
      "9223372036854775808",   // 2^63
      "18446744073709551615",  // 2^64 - 1
      "18446744073709551616",  // 2^64
      "-9223372036854775809",  //
      "100000000000000000000000000000000000000000000000000000000000000000000000000000000000",
  };
  for (const char* n : refused) {
    auto page = FromJson<GetVeloraGatewaysOKBody>(std::string(R"({"limit":)") + n + "}");
    ASSERT_FALSE(page.ok()) << n;
    EXPECT_NE(page.error().text().find(R"(into member "limit" of type int64)"), std::string::npos)
        << page.error().text();
  }
  // Beyond the double range the parser itself refuses the number.
  EXPECT_FALSE(FromJson<GetVeloraGatewaysOKBody>(R"({"limit":1e400})").ok());

  const struct {
    const char* literal;
    std::int64_t value;
  } accepted[] = {
      {"-1", -1}, {"0", 0}, {"-0", 0}, {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}};
  for (const auto& a : accepted) {
    auto page = FromJson<GetVeloraGatewaysOKBody>(std::string(R"({"total_count":)") + a.literal + "}");
    ASSERT_TRUE(page.ok()) << a.literal << ": " << page.error().text();
    EXPECT_EQ(page->TotalCount, std::optional<std::int64_t>(a.value));
  }
}

TEST(HostileInput, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
  // One U+FFFD per stray byte, the same text the encoder gives for them.
  auto g = FromJson<Gateway>(
      "{\"name\":\"a\xff"
      "b\xe6\x97\",\"st\xc0\xaf"
      "atus\":\"x\",\"id\":\"\xed\xa0\x80\"}");
  ASSERT_TRUE(g.ok()) << g.error().text();
  EXPECT_EQ(g->Name, "a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(g->Status, "");  // the mangled key is an unknown member
  EXPECT_EQ(g->ID, "\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(
      ToJson(*g),
      "{\"created_at\":\"0001-01-01T00:00:00.000Z\",\"id\":\"\uFFFD\uFFFD\uFFFD\",\"name\":\"a\uFFFDb\uFFFD\uFFFD\"}");
  // Valid multi-byte text passes unchanged.
  auto ok = FromJson<Gateway>("{\"name\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"}");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->Name, "caf\xc3\xa9 \xf0\x9f\x98\x80");
}

TEST(HostileInput, LoneSurrogateEscapesReadAsReplacementCharacters) {
  const struct {
    std::string escaped;
    std::string text;
  } cases[] = {
      {R"(\ud800)", "\uFFFD"},
      {R"(\udfff)", "\uFFFD"},
      {R"(a\ud800b)", "a\uFFFDb"},
      {R"(\ud800\u0041)", "\uFFFDA"},
      {R"(\ud800\ud800\udc00)", "\uFFFD\U00010000"},
      {R"(\udc00\ud800)", "\uFFFD\uFFFD"},
      {R"(\ud800\n)", "\uFFFD\n"},
      {R"(\ufffd)", "\uFFFD"},
      {R"(\\ud800)", "\\ud800"},  // an escaped backslash, then plain letters
      {"\\ud800\xff", "\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    const std::string body = R"({"name":")" + c.escaped + R"(","id":"g1"})";
    const auto g = FromJson<Gateway>(body);
    ASSERT_TRUE(g.ok()) << c.escaped << ": " << g.error().text();
    EXPECT_EQ(g->Name, c.text) << c.escaped;
    EXPECT_EQ(g->ID, "g1");
    EXPECT_EQ(*FromJsonTree<Gateway>(body), *g) << c.escaped;
  }
  // A bad escape is still an error, wherever a surrogate stands before it.
  EXPECT_FALSE(FromJson<Gateway>(R"({"name":"\ud800\u12"})").ok());
}

TEST(HostileInput, ANulByteIsTextAfterTheValueLikeAnyOther) {
  const std::string nul("{\"id\":\"g1\"}\0junk", 16);
  const auto g = FromJson<Gateway>(nul);
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.error().text(),
            "invalid JSON: parse error at line 1, column 12: syntax error while parsing value - unexpected NUL byte; "
            "expected end of input");
  EXPECT_FALSE(FromJson<Gateway>(std::string("{\"id\":\"g1\"}\n\n \0", 15)).ok());
  EXPECT_EQ(FromJson<Gateway>("{\"id\":\"g1\"} junk").error().text(),
            "invalid JSON: parse error at line 1, column 13: syntax error while parsing value - invalid literal; "
            "last read: '\"g1\"} j'; expected end of input");
}

// A member given twice is read as often as it is given: any copy of the wrong type fails the
// decoding as the member given once would, and of right-typed copies the last is kept.
TEST(HostileInput, AMemberGivenTwiceHasEveryCopyChecked) {
  const struct {
    const char* body;
    const char* error;  // "" when the body decodes
    const char* name;
  } cases[] = {
      {R"({"name":1,"name":"b"})", R"(json: cannot unmarshal number 1 into member "name" of type string)", ""},
      {R"({"name":"a","name":false})", R"(json: cannot unmarshal boolean into member "name" of type string)", ""},
      {R"({"name":"a","id":"g","name":"b"})", "", "b"},
      {R"({"resource_group":{"id":[],"id":"r"}})",
       R"(json: cannot unmarshal array into member "resource_group.id" of type string)", ""},
  };
  for (const auto& c : cases) {
    auto g = FromJson<Gateway>(c.body);
    if (*c.error != '\0') {
      ASSERT_FALSE(g.ok()) << c.body;
      EXPECT_EQ(g.error().text(), c.error) << c.body;
    } else {
      ASSERT_TRUE(g.ok()) << c.body << ": " << g.error().text();
      EXPECT_EQ(g->Name, c.name) << c.body;
    }
  }
  // In a page's records too.
  auto page = FromJson<GetVeloraGatewaysOKBody>(R"({"velora_gateways":[{"global":"yes","global":true}]})");
  ASSERT_FALSE(page.ok());
  EXPECT_EQ(page.error().text(),
            R"(json: cannot unmarshal string into member "velora_gateways.0.global" of type boolean)");
}

// A body of tiny values must not decode into something hundreds of times its size: a page holds at
// most 10,000 records, and the tree reader builds at most 500,000 values.
TEST(HostileInput, ListsAndTreesAreBoundedInLength) {
  std::string page = R"({"velora_gateways":[)";
  for (int i = 0; i < 10000; ++i) page += "{},";
  auto fits = FromJson<GetVeloraGatewaysOKBody>(page.substr(0, page.size() - 1) + "]}");
  ASSERT_TRUE(fits.ok()) << fits.error().text();
  EXPECT_EQ(fits->VeloraGateways->size(), 10000u);
  auto over = FromJson<GetVeloraGatewaysOKBody>(page + "{}]}");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().text(), R"(json: cannot decode member "velora_gateways": a list of more than 10000 elements)");

  // An unknown member is skipped by the quick reader; a body it hands to the tree is counted.
  std::string values = R"({"x":[)";
  for (int i = 0; i < 500000; ++i) values += "1,";
  EXPECT_TRUE(FromJson<Gateway>(values + "1]}").ok());
  auto tree = FromJson<Gateway>(values + R"(1],"n\u0061me":"a"})");  // an escaped name: the tree's
  ASSERT_FALSE(tree.ok());
  EXPECT_EQ(tree.error().text(), "invalid JSON: more than 500000 values");
}

TEST(HostileInput, MalformedDocumentsGiveCleanErrors) {
  const std::string bodies[] = {
      "",
      "<html><body>502 Bad Gateway</body></html>",
      "{} x",
      "{\"name\":\"a",
      std::string("{\"name\":\"a\0b\"}", 13),
      std::string("\0{}", 3),
      "{\"name\":\"\x01\"}",
      "\xff\xfe{}",
      "{\"name\":\"x\",}",
  };
  for (const auto& body : bodies) {
    auto g = FromJson<Gateway>(body);
    ASSERT_FALSE(g.ok()) << body;
    EXPECT_EQ(g.error().text().rfind("invalid JSON: ", 0), 0u) << g.error().text();
    EXPECT_EQ(g.error().text().find("[json.exception"), std::string::npos) << g.error().text();
  }
}

}  // namespace
}  // namespace vg::models
