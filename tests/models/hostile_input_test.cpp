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
      "1e300", "-1e300", "1.5", "1.0", "5e1", "-0.0",
      "9223372036854775808",    // 2^63
      "18446744073709551615",   // 2^64 - 1
      "18446744073709551616",   // 2^64
      "-9223372036854775809",   //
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
  } accepted[] = {{"-1", -1},
                  {"0", 0},
                  {"-0", 0},
                  {"9223372036854775807", INT64_MAX},
                  {"-9223372036854775808", INT64_MIN}};
  for (const auto& a : accepted) {
    auto page = FromJson<GetVeloraGatewaysOKBody>(std::string(R"({"total_count":)") + a.literal + "}");
    ASSERT_TRUE(page.ok()) << a.literal << ": " << page.error().text();
    EXPECT_EQ(page->TotalCount, std::optional<std::int64_t>(a.value));
  }
}

TEST(HostileInput, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
  // One U+FFFD per stray byte, the same text the encoder gives for them.
  auto g = FromJson<Gateway>("{\"name\":\"a\xff" "b\xe6\x97\",\"st\xc0\xaf" "atus\":\"x\",\"id\":\"\xed\xa0\x80\"}");
  ASSERT_TRUE(g.ok()) << g.error().text();
  EXPECT_EQ(g->Name, "a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(g->Status, "");  // the mangled key is an unknown member
  EXPECT_EQ(g->ID, "\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(ToJson(*g), "{\"created_at\":\"0001-01-01T00:00:00.000Z\",\"id\":\"\uFFFD\uFFFD\uFFFD\",\"name\":\"a\uFFFDb\uFFFD\uFFFD\"}");
  // Valid multi-byte text passes unchanged.
  auto ok = FromJson<Gateway>("{\"name\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\"}");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->Name, "caf\xc3\xa9 \xf0\x9f\x98\x80");
}

TEST(HostileInput, MalformedDocumentsGiveCleanErrors) {
  const std::string bodies[] = {
      "",
      "<html><body>502 Bad Gateway</body></html>",
      "{} x",
      "{\"name\":\"a",
      R"({"name":"\ud800"})",
      std::string("{\"name\":\"a\0b\"}", 13),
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
