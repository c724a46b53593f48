#include "kit/configuration/host_file_scan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kit/configuration/lx_config_data.hpp"

namespace vg::kit::configuration {
namespace {

// The same values of the same JSON types in the same order: == alone equates 1 and 1u.
void ExpectSame(const Json& a, const Json& b, const std::string& where) {
  ASSERT_EQ(a.type_name(), b.type_name()) << where;
  ASSERT_EQ(a.size(), b.size()) << where;
  if (!a.is_structured()) {
    EXPECT_EQ(a, b) << where;
    return;
  }
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (a.is_object()) {
      EXPECT_EQ(i.key(), j.key()) << where;
    }
    ExpectSame(*i, *j, where + "/" + (a.is_object() ? i.key() : "[]"));
  }
}

TEST(HostFileScanTest, ReadsPlainFilesAsTheParserDoes) {
  const char* const files[] = {
      "{}",
      " \r\n\t{ } \n",
      R"({"a":"x","b":true,"c":false,"d":null,"e":0,"f":-0,"g":123456789012345678,"h":-42})",
      R"({"Account":{"GUID":"g","Name":"Ann \"A\" \\ \/ \b\f\n\r\t","Owner":""},"PluginRepos":[{"Name":"n"},[],{}]})",
      R"({"Name":"Zoë 名前 😀","":"empty key"})",
      // Repeated keys: the first one's place, the last one's value.
      R"({"Locale":"de_DE","Trace":"true","Locale":{"x":[1,2]},"locale":"fr_FR"})",
  };
  for (const char* file : files) {
    const auto quick = ScanHostFile(file);
    ASSERT_TRUE(quick.has_value()) << file;
    const auto full = ParseJson(file);
    ASSERT_TRUE(full.ok()) << file;
    ExpectSame(*quick, *full, file);
  }
}

TEST(HostFileScanTest, LeavesEverythingElseToTheParser) {
  const std::string files[] = {
      "",
      "null",
      "[]",
      "\"text\"",
      "\xEF\xBB\xBF{}",  // not an object, byte order mark
      "{",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{\"a\":1} x",
      "{\"a\":01}",
      "{\"a\":-}",  // syntax errors
      "{\"a\":1.5}",
      "{\"a\":1e3}",
      "{\"a\":1234567890123456789}",  // beyond the integers it keeps
      "{\"a\":\"\\u00e9\"}",
      "{\"a\":\"\\x\"}",
      "{\"a\":\"tab\there\"}",  // \u, a bad escape, a control byte
      "{\"a\":\"\xC3\"}",
      "{\"\xFF\":1}",  // invalid UTF-8
      "{\"a\":tru}",
      "{\"a\":nul}",
      std::string(40, '[') + std::string(40, ']'),
      "{\"a\":" + std::string(40, '[') + std::string(40, ']') + "}",  // deeper than it goes
  };
  for (const auto& file : files) {
    EXPECT_FALSE(ScanHostFile(file).has_value()) << file;
    EXPECT_FALSE(QuickLocale(file).has_value()) << file;
  }
}

TEST(HostFileScanTest, QuickLocaleReadsTheLocaleAsTheStoreDoes) {
  const char* const files[] = {
      R"({})",
      R"({"Locale":"de_DE"})",
      R"({"APIEndpoint":"https://x","Account":{"Locale":"no","GUID":"g"},"Locale":"ja_JP","Trace":"true"})",
      R"({"locale":"fr_FR"})",  // keys match without regard to case
      R"({"Locale":null})",
      R"({"Locale":7})",  // null and a wrong type leave the default
      R"({"Locale":{"a":[1,{"b":null}]}})",
      R"({"PluginRepos":[{"Name":"n","URL":"u"}],"Locale":"zh_Hans","IAMToken":""})",
  };
  for (const char* file : files) {
    LXConfigData data;
    ASSERT_FALSE(data.Unmarshal(file)) << file;
    const auto quick = QuickLocale(file);
    ASSERT_TRUE(quick.has_value()) << file;
    EXPECT_EQ(*quick, data.Locale) << file;
  }
  // Two members naming the locale: which one wins depends on the full reader's member order.
  for (const char* file : {R"({"Locale":"a","Locale":"b"})", R"({"locale":"a","Locale":"b","locale":"c"})"}) {
    EXPECT_FALSE(QuickLocale(file).has_value()) << file;
  }
}

TEST(HostFileScanTest, ParseObjectKeepsTheParsersErrorsAndRepairs) {
  EXPECT_EQ(ParseObject("[1]").error().text(), "the top level is not a JSON object");
  EXPECT_EQ(ParseObject("null").value(), Json::object());
  EXPECT_NE(ParseObject("{\"a\":").error().text().find("not valid JSON: parse error"), std::string::npos);
  // Bytes that are not UTF-8 are read as U+FFFD by the parser.
  EXPECT_EQ(ParseObject("{\"Name\":\"a\xFFz\"}").value().at("Name"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(ParseObject("{\"Name\":\"\\u00e9\"}").value().at("Name"), "\xC3\xA9");
}

}  // namespace
}  // namespace vg::kit::configuration
