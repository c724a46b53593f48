#include "util/json_nesting.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vg::util {
namespace {

TEST(JsonNestingTest, CountsOnlyBracketsOutsideStrings) {
  const struct {
    std::string text;
    int nesting;
  } cases[] = {
      {"", 0},
      {"42", 0},
      {"[]", 1},
      {R"({"a":[{"b":[]}],"c":{}})", 4},
      {R"(["[[[", "{{"])", 1},
      {R"(["\"[[", "\\", [[]]])", 3},
      {R"(["\\\"]]"])", 1},
      {"]]}[", 1},
      {std::string(600, '[') + std::string(600, ']'), 600},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNesting(c.text), c.nesting) << c.text;
}

}  // namespace
}  // namespace vg::util
