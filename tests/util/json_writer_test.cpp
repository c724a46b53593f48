#include "util/json_writer.hpp"

#include <gtest/gtest.h>

namespace vg::util {
namespace {

TEST(JsonQuote, EscapesHostileText) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\x01\x08\x0c\x1f", 4), R"("\u0001\u0008\u000c\u001f")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"<a & b>", R"("\u003ca \u0026 b\u003e")"},
      {"\u2028\u2029", R"("\u2028\u2029")"},
      {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80\""},
      {"\x7f", "\"\x7f\""},
      {"bad\xff\xfe", R"("bad\ufffd\ufffd")"},
      {"cut\xe6\x97", R"("cut\ufffd\ufffd")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},            // overlong slash
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // surrogate half
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonQuote(c.in), c.out) << c.in;
}

TEST(JsonNumber, MatchesHostEncoder) {
  EXPECT_EQ(JsonNumber(2.0), "2");
  EXPECT_EQ(JsonNumber(0.5), "0.5");
  EXPECT_EQ(JsonNumber(1e21), "1e+21");
  EXPECT_EQ(JsonNumber(1e-7), "1e-7");
  EXPECT_EQ(JsonNumber(123456789.25), "123456789.25");
  EXPECT_EQ(JsonNumber(0.0), "0");
}

TEST(JsonWriter, CompactKeepsMemberOrder) {
  JsonWriter w;
  w.BeginObject().Member("b", "1").Key("a").BeginArray().Int(1).Null().Bool(false).EndArray();
  w.Key("e").BeginArray().EndArray().Key("o").BeginObject().EndObject().EndObject();
  EXPECT_EQ(w.str(), R"({"b":"1","a":[1,null,false],"e":[],"o":{}})");
}

TEST(JsonWriter, IndentedPutsEveryMemberOnItsOwnLine) {
  JsonWriter w(4);
  w.BeginArray().BeginObject().Member("id", "x").Key("list").BeginArray().EndArray();
  w.Key("n").BeginArray().Int(1).Int(2).EndArray().EndObject().EndArray();
  EXPECT_EQ(w.str(),
            "[\n    {\n        \"id\": \"x\",\n        \"list\": [],\n        \"n\": [\n"
            "            1,\n            2\n        ]\n    }\n]");
  JsonWriter empty(4);
  empty.BeginArray().EndArray();
  EXPECT_EQ(empty.str(), "[]");
}

TEST(WriteJson, WritesParsedDocumentsAndDeepNestingWithoutRecursion) {
  auto doc = nlohmann::ordered_json::parse(R"({"z":1,"a":{"k":[true,"<x>",1.5,-3]}})");
  EXPECT_EQ(WriteJson(doc), R"({"z":1,"a":{"k":[true,"\u003cx\u003e",1.5,-3]}})");
  EXPECT_EQ(WriteJson(doc, 2),
            "{\n  \"z\": 1,\n  \"a\": {\n    \"k\": [\n      true,\n      \"\\u003cx\\u003e\",\n      1.5,\n      -3\n "
            "   ]\n  }\n}");

  // Built iteratively: nlohmann's own parser and destructor would recurse here.
  nlohmann::ordered_json deep = nlohmann::ordered_json::array();
  nlohmann::ordered_json* cur = &deep;
  for (int i = 0; i < 2000; ++i) {
    cur->push_back(nlohmann::ordered_json::array());
    cur = &(*cur)[0];
  }
  const std::string out = WriteJson(deep);
  EXPECT_EQ(out.size(), 2 * 2001u);
}

}  // namespace
}  // namespace vg::util
