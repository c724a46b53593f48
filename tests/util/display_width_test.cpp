#include "util/display_width.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vg::util {
namespace {

TEST(RuneWidth, FollowsEastAsianWidthAndCategories) {
  const struct {
    char32_t cp;
    int narrow;
    int east_asian;
  } cases[] = {
      {U'a', 1, 1},    {U' ', 1, 1},    {0x00, 0, 0},     {0x1B, 0, 0},   {0x7F, 0, 0},    {0x85, 0, 0},  // controls
      {0x200B, 0, 0},  {0x00AD, 0, 0},  {0xFEFF, 0, 0},    // format characters
      {0x0301, 0, 0},  {0x20DD, 0, 0},  {0x0903, 0, 0},    // Mn, Me, Mc
      {0x0378, 0, 0},  {0xFFFF, 0, 0},  {0x10FFFF, 0, 0},  // unassigned
      {0x65E5, 2, 2},  {0x3000, 2, 2},  {0xFF21, 2, 2},   {0xAC00, 2, 2}, {0x1F600, 2, 2}, {0x20000, 2, 2},
      {0x2A6DF, 2, 2},                                   // wide, fullwidth, ext. B
      {0x00A1, 1, 2},  {0x0410, 1, 2},  {0x2460, 1, 2},  // ambiguous
      {0xE000, 1, 2},  {0xF0000, 1, 2},                  // private use
      {0xFF61, 1, 1},  {0x00E7, 1, 1},  {0x0531, 1, 1},  // halfwidth, neutral
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RuneWidth(c.cp, false), c.narrow) << std::hex << static_cast<unsigned>(c.cp);
    EXPECT_EQ(RuneWidth(c.cp, true), c.east_asian) << std::hex << static_cast<unsigned>(c.cp);
  }
}

TEST(DisplayWidth, SumsCharactersOfUtf8Text) {
  EXPECT_EQ(DisplayWidth("", false), 0);
  EXPECT_EQ(DisplayWidth("gw1", false), 3);
  EXPECT_EQ(DisplayWidth("\xe6\x9d\xb1\xe4\xba\xac", false), 4);  // two ideographs
  EXPECT_EQ(DisplayWidth("e\xcc\x81", false), 1);                 // e + combining acute
  EXPECT_EQ(DisplayWidth("\xce\xb1\xce\xb2", false), 2);          // Greek: ambiguous
  EXPECT_EQ(DisplayWidth("\xce\xb1\xce\xb2", true), 4);
  EXPECT_EQ(DisplayWidth("a\xff"
                         "b\xe6\x97",
                         false),
            5);  // each bad byte counts one
}

TEST(EastAsianMode, LocaleDecidesUnlessOverridden) {
  const struct {
    std::map<std::string, std::string> env;
    bool on;
  } cases[] = {
      {{}, false},
      {{{"LANG", "ja_JP.UTF-8"}}, true},
      {{{"LANG", "zh_CN"}}, true},
      {{{"LANG", "ko"}}, true},
      {{{"LANG", "de_DE.UTF-8"}}, false},
      {{{"LANG", "C"}}, false},
      {{{"LC_CTYPE", "zh_TW.UTF-8"}, {"LANG", "en_US"}}, true},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LC_CTYPE", "ja_JP"}}, false},
      {{{"LC_ALL", ""}, {"LANG", "ja_JP"}}, true},
      {{{kEastAsianWidthEnv, "1"}, {"LANG", "en_US"}}, true},
      {{{kEastAsianWidthEnv, "0"}, {"LANG", "ja_JP"}}, false},
      {{{kEastAsianWidthEnv, "yes"}, {"LANG", "ja_JP"}}, false},
      {{{kEastAsianWidthEnv, ""}, {"LANG", "ja_JP"}}, true},
  };
  for (const auto& c : cases) {
    auto getenv = [&](const char* name) {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::string() : it->second;
    };
    EXPECT_EQ(DetectEastAsianMode(getenv), c.on) << testing::PrintToString(c.env);
  }
}

}  // namespace
}  // namespace vg::util
