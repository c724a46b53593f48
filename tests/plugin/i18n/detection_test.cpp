/*
 * Checks that the language is the text before the first hyphen, underscore, at sign or dot:
 * "zh_Hant_TW" gives "zh".
 */
#include "plugin/i18n/detection.hpp"

#include <gtest/gtest.h>

namespace vg::plugin::i18n {
namespace {

TEST(LanguageOfLocale, TakesThePartBeforeTheRegion) {
  EXPECT_EQ(LanguageOfLocale("de-AT"), "de");
  EXPECT_EQ(LanguageOfLocale("zh_Hant_TW"), "zh");
  EXPECT_EQ(LanguageOfLocale("sr@latin"), "sr");
  EXPECT_EQ(LanguageOfLocale("en.UTF-8"), "en");
  EXPECT_EQ(LanguageOfLocale(""), "");
}

}  // namespace
}  // namespace vg::plugin::i18n
