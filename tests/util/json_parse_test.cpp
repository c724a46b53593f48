#include "util/json_parse.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vg::util {
namespace {

std::string Deep(int depth) {
  const auto n = static_cast<std::size_t>(depth);
  return std::string(n, '[') + std::string(n, ']');
}

// Each reader's wording and the stream reading of the identity answers, through the one entry.
TEST(JsonParseTest, OutcomesByWordingAndReading) {
  constexpr JsonParseOptions kWhole{};
  constexpr JsonParseOptions kService{.wording = JsonErrorWording::kInvalidJson};
  constexpr JsonParseOptions kFirst{.first_value_only = true};
  const struct {
    std::string text;
    JsonParseOptions options;
    std::string error;  // empty: parses
  } cases[] = {
      {"{\"a\":1} x", kWhole,
       "parse error at line 1, column 9: syntax error while parsing value - invalid literal; last read: '1} x'; "
       "expected end of input"},
      {"{\"a\":1} x", kService,
       "invalid JSON: parse error at line 1, column 9: syntax error while parsing value - invalid literal; last "
       "read: '1} x'; expected end of input"},
      {"{\"a\":1} x", kFirst, ""},
      {std::string("[1]\0x", 5), kWhole,
       "parse error at line 1, column 4: syntax error while parsing value - unexpected NUL byte; expected end of "
       "input"},
      {std::string("[1]\0x", 5), kFirst, ""},
      {"{\"a\":", kFirst,
       "parse error at line 1, column 6: syntax error while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal"},
      {Deep(kMaxJsonDepth), kFirst, ""},
      {Deep(kMaxJsonDepth + 1), kWhole, "JSON nested deeper than 512 levels"},
      {Deep(kMaxJsonDepth + 1), kService, "invalid JSON: nested deeper than 512 levels"},
      {Deep(100000) + " x", kFirst, "JSON nested deeper than 512 levels"},
      {"[" + Deep(100000) + "x", kWhole, "JSON nested deeper than 512 levels"},  // the first fault wins
  };
  for (const auto& c : cases) {
    const auto doc = ParseJson(c.text, c.options);
    EXPECT_EQ(doc ? "" : doc.error().text(), c.error) << c.text.substr(0, 40);
  }
}

TEST(JsonParseTest, StrayBytesAndLoneSurrogatesReadAsReplacementCharacters) {
  const auto doc = ParseJson("{\"a\":\"x\xff\",\"b\":\"\\ud800y\"}");
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ((*doc)["a"], "x\xEF\xBF\xBD");
  EXPECT_EQ((*doc)["b"], "\xEF\xBF\xBDy");
}

}  // namespace
}  // namespace vg::util
