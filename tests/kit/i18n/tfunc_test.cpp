/*
 * Checks which embedded kit catalogue is chosen for a list of locale names, and that catalogues
 * are loaded on demand. Expected texts are read straight from the embedded JSON by CatalogueText,
 * so they follow the resources when a translation changes. Tfunc returns a function for one
 * language, and SetT makes it the one T uses. That choice and the shared store are process-wide,
 * so the fixture resets them after each test.
 */
#include "kit/i18n/tfunc.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kit/i18n/assets.hpp"
#include "kit/i18n/store.hpp"
#include "kit/i18n/translate.hpp"

namespace vg::kit::i18n {
namespace {

std::string KitPath(const std::string& locale) { return "i18n/resources/" + locale + ".all.json"; }

// The text the embedded kit catalogue of `locale` holds for `id`.
std::string CatalogueText(const std::string& locale, const std::string& id) {
  auto json = Asset(KitPath(locale));
  EXPECT_TRUE(json.ok()) << json.error().text();
  for (const auto& e : nlohmann::json::parse(*json)) {
    if (e.at("id") == id) return e.at("translation");
  }
  // An ASSERT macro would need a void function, so a missing id is recorded as a failure and an
  // empty text returned.
  ADD_FAILURE() << "no " << id << " in " << locale;
  return {};
}

class TfuncTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetForTesting(); }
};

TEST_F(TfuncTest, ChoosesTheKitCatalogueOfTheFirstUsableLocale) {
  const std::string id = "Please enter value.";
  // Sources are tried in order and the first usable one wins: in the last case the empty name and
  // nl are passed over, and it_IT is taken before es_ES. Encoding and modifier suffixes such as
  // .UTF-8 and @euro are ignored, an unlisted region falls back to its language, and Chinese
  // regions select a script. With nothing usable, English is the answer.
  const struct {
    std::vector<std::string> sources;
    std::string catalogue;
  } cases[] = {
      {{}, "en_US"},
      {{""}, "en_US"},
      {{"en_US", "de_DE"}, "en_US"},
      {{"en-GB"}, "en_US"},
      {{"zh_CN"}, "zh_Hans"},
      {{"zh-SG"}, "zh_Hans"},
      {{"zh_Hans"}, "zh_Hans"},
      {{"zh"}, "zh_Hans"},
      {{"zh_TW"}, "zh_Hant"},
      {{"zh-hk"}, "zh_Hant"},
      {{"zh_MO"}, "zh_Hant"},
      {{"zh_Hant"}, "zh_Hant"},
      {{"de_AT"}, "de_DE"},
      {{"es_MX.UTF-8"}, "es_ES"},
      {{"de_DE@euro"}, "de_DE"},
      {{"zh_Hant_TW"}, "zh_Hant"},
      {{"fr"}, "fr_FR"},
      {{"pt-PT"}, "pt_BR"},
      {{"ja_JP"}, "ja_JP"},
      {{"ko-KR"}, "ko_KR"},
      {{"nl_NL"}, "en_US"},
      {{"C"}, "en_US"},
      {{"", "nl", "it_IT", "es_ES"}, "it_IT"},
  };
  for (const auto& c : cases) {
    // Without this, catalogues loaded by earlier cases would still be in the shared store and
    // could answer for this one.
    ResetForTesting();
    auto f = Tfunc(c.sources);
    ASSERT_TRUE(f.ok()) << f.error().text();
    EXPECT_EQ((*f)(id, {}), CatalogueText(c.catalogue, id)) << ::testing::PrintToString(c.sources);
  }
  // If both scripts had the same text, the Chinese cases above would pass with the wrong
  // catalogue.
  EXPECT_NE(CatalogueText("zh_Hans", id), CatalogueText("zh_Hant", id));
}

TEST_F(TfuncTest, LoadsOnlyTheCataloguesInUse) {
  ASSERT_FALSE(InitEnglish());
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", 3, {}), "Please enter a number between 1 to 3.");

  auto german = Tfunc({"de_DE"});
  ASSERT_TRUE(german.ok());
  SetT(*german);
  EXPECT_EQ(T("FAILED"), CatalogueText("de_DE", "FAILED"));
  // The exact set matters: one path from InitEnglish, one from Tfunc, and none of the other eight
  // embedded catalogues.
  EXPECT_EQ(Store().LoadedPaths(), (std::set<std::string, std::less<>>{KitPath("en_US"), KitPath("de_DE")}));
}

TEST_F(TfuncTest, EnglishBeforeAnyInitialisation) {
  // No SetT or InitEnglish comes first, so T has to work from its initial state.
  EXPECT_EQ(T("Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: {{.Message}}",
              {{"StatusCode", "500"}, {"ErrorCode", "x"}, {"Message", "boom"}}),
            "Remote server error. Status code: 500, error code: x, message: boom");
}

TEST_F(TfuncTest, SupportedLocalesComeFromTheEmbeddedNames) {
  const auto supported = supportedLocales();
  ASSERT_EQ(supported.size(), 10u);
  // Keys are the lower-case, hyphenated form of the locale, while the values keep the spelling of
  // the embedded path.
  EXPECT_EQ(supported.at("zh-hans"), KitPath("zh_Hans"));
  EXPECT_EQ(supported.at("de-de"), KitPath("de_DE"));
  EXPECT_EQ(loadAsset("i18n/resources/nl_NL.all.json").text(),
            "Could not load asset 'i18n/resources/nl_NL.all.json': Asset i18n/resources/nl_NL.all.json not found");
}

TEST(KitAssets, LooksUpByPathAndReportsFailures) {
  auto names = AssetNames();
  EXPECT_EQ(names.size(), 10u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  auto via_backslash = Asset("i18n\\resources\\de_DE.all.json");
  ASSERT_TRUE(via_backslash.ok());
  EXPECT_EQ(*via_backslash, *Asset(KitPath("de_DE")));

  // Backslashes are accepted as separators, but letter case has to match the embedded name.
  const auto missing = Asset("I18N/resources/de_DE.all.json").error();
  EXPECT_TRUE(missing.is<AssetNotFoundError>());
  EXPECT_EQ(missing.text(), "Asset I18N/resources/de_DE.all.json not found");

  static const unsigned char kNotGzip[] = {'[', ']'};
  // A file that exists but cannot be unpacked must be told apart from a missing one. The message
  // gives the path as asked for, then the embedded name with forward slashes.
  const EmbeddedFile files[] = {{"dir/bad.json", kNotGzip, sizeof kNotGzip}};
  const auto broken = LookupAsset(files, "dir\\bad.json").error();
  EXPECT_FALSE(broken.is<AssetNotFoundError>());
  EXPECT_EQ(broken.text(), "Asset dir\\bad.json can't read by error: Read \"dir/bad.json\": gzip: invalid header");
}

}  // namespace
}  // namespace vg::kit::i18n
