/*
 * Drives the choice of catalogue from a stored locale and a fake detector through Init and SetT to
 * the texts that T returns. The function set by SetT and the catalogue store are shared by the
 * whole process, so the fixture resets them around each test, and tests that start several locales
 * reset them again for each case. Expected translations are mostly looked up in the embedded
 * catalogues, while English wording and placeholder filling are compared with literal texts. The
 * last test checks the name-matching helpers directly.
 */
#include "plugin/i18n/init.hpp"

#include <gtest/gtest.h>

#include "catalogue_text.hpp"
#include "kit/i18n/assets.hpp"
#include "kit/i18n/store.hpp"
#include "kit/i18n/tfunc.hpp"
#include "plugin/i18n/doc_address.hpp"
#include "plugin/i18n/translate.hpp"

namespace vg::plugin::i18n {
namespace {

// Gives fixed answers in place of the system's. Locale and language are stored separately and
// neither is derived from the other, so a case has to supply a pair that fits, such as "pt-BR"
// with "pt".
class FakeDetector : public Detector {
 public:
  FakeDetector(std::string locale, std::string language) : locale_(std::move(locale)), language_(std::move(language)) {}
  std::string DetectLanguage() const override { return language_; }
  std::string DetectLocale() const override { return locale_; }

 private:
  std::string locale_;
  std::string language_;
};

// The text of `id` in the embedded kit catalogue of `locale`.
std::string KitCatalogueText(std::string_view locale, const std::string& id) {
  auto json = kit::i18n::Asset("i18n/resources/" + std::string(locale) + ".all.json");
  EXPECT_TRUE(json.ok()) << json.error().text();
  // If the asset is missing, an empty array is parsed instead, so the loop finds nothing and the
  // function ends in the failure below rather than reading a result that holds no value.
  for (const auto& e : nlohmann::json::parse(json.ok() ? *json : "[]")) {
    if (e.at("id") == id) return e.at("translation");
  }
  ADD_FAILURE() << "no " << id << " in " << locale;
  return {};
}

class InitTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetForTesting(); }
  void TearDown() override { ResetForTesting(); }

  // Runs Init and makes its function the plug-in's T.
  void Start(const std::string& stored, const Detector& detector) {
    // The lambda borrows `stored` by reference and is therefore valid only while Start runs.
    auto func = Init([&] { return stored; }, detector);
    // A failed ASSERT leaves Start but not the test that called it. T then still works with
    // whatever function was set before.
    ASSERT_TRUE(func.ok()) << func.error().text();
    SetT(*func);
  }
};

// The stored locale is tried first, then the detected one, then en_US. "es_MX.UTF-8" has no
// catalogue of its own, so its language leads to es_ES. Chinese is split by region or script
// before the language default applies: "zh-HK" gives zh_Hant, and plain "zh" gives zh_Hans.
TEST_F(InitTest, ChoosesTheLocaleFromTheStoreThenTheSystem) {
  const std::string id = "Manage Velora Gateway service";
  const struct {
    std::string stored;
    std::string detected;
    std::string language;
    std::string_view expected;
  } cases[] = {
      {"fr_FR", "ja-JP", "ja", "fr_FR"},
      {"", "pt-BR", "pt", "pt_BR"},
      // Chinese by region: the traditional script for Taiwan, Hong Kong and Macao.
      {"", "zh-TW", "zh", "zh_Hant"},
      {"", "zh-HK", "zh", "zh_Hant"},
      {"", "zh-MO", "zh", "zh_Hant"},
      {"", "zh-CN", "zh", "zh_Hans"},
      {"", "zh-SG", "zh", "zh_Hans"},
      {"", "zh", "zh", "zh_Hans"},
      {"zh_TW", "en-US", "en", "zh_Hant"},
      {"zh-hk", "en-US", "en", "zh_Hant"},
      {"zh_TW.UTF-8", "en-US", "en", "zh_Hant"},
      {"zh_CN", "en-US", "en", "zh_Hans"},
      {"", "zh-Hans", "zh", "zh_Hans"},
      {"", "zh-Hant", "zh", "zh_Hant"},
      {"", "en-GB", "en", "en_US"},
      {"", "nl-NL", "nl", "en_US"},
      {"", "de-AT", "de", "de_DE"},
      {"", "ko_KR", "ko", "ko_KR"},
      {"", "", "", "en_US"},
      {"zh_Hant", "de-DE", "de", "zh_Hant"},
      // Stored locales without a catalogue of that exact name are matched, never fatal.
      {"en-US", "de-DE", "de", "en_US"},
      {"it-it", "de-DE", "de", "it_IT"},
      {"ja", "de-DE", "de", "ja_JP"},
      {"es_MX.UTF-8", "de-DE", "de", "es_ES"},
      {"zh_Hant_TW", "de-DE", "de", "zh_Hant"},
      {"de_AT@euro", "ja-JP", "ja", "de_DE"},
      // A stored locale whose language has no catalogue counts as none.
      {"nl_NL", "de-DE", "de", "de_DE"},
      {"xx_YY", "zh-TW", "zh", "zh_Hant"},
      {"nl_NL", "", "", "en_US"},
      {"../en_US", "de-DE", "de", "de_DE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stored '" + c.stored + "', detected '" + c.detected + "'");
    // Loaded catalogues stay listed in the shared store until a reset. Without this one,
    // LoadedPaths would still name the catalogues of earlier cases and the comparison with a
    // single path would fail.
    ResetForTesting();
    Start(c.stored, FakeDetector(c.detected, c.language));
    EXPECT_EQ(T(id), CatalogueText(c.expected, id));
    // One plug-in catalogue is read, and no other.
    EXPECT_EQ(kit::i18n::Store().LoadedPaths(), (std::set<std::string, std::less<>>{LoadedPath(c.expected)}));
  }
}

// The plug-in and the kit match the stored locale in separate steps, and their texts must come out
// in one language. For "FR-ca" both have to arrive at fr_FR.
TEST_F(InitTest, AStoredLocaleReadsAsOneCatalogueForThePluginAndTheKit) {
  const std::string plugin_id = "Manage Velora Gateway service";
  const std::string kit_id = "Please enter value.";
  const struct {
    std::string stored;
    std::string_view expected;
  } cases[] = {
      {"es_MX.UTF-8", "es_ES"}, {"de_AT@euro", "de_DE"}, {"zh_Hant_TW", "zh_Hant"}, {"zh_TW.Big5", "zh_Hant"},
      {"pt_PT.UTF-8", "pt_BR"}, {"FR-ca", "fr_FR"},      {"ko_KR.eucKR", "ko_KR"},  {"zh_SG.GB2312", "zh_Hans"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stored '" + c.stored + "'");
    ResetForTesting();
    // The environment names another language, so a stored locale the plug-in passed over would show.
    Start(c.stored, FakeDetector("ja-JP", "ja"));
    EXPECT_EQ(T(plugin_id), CatalogueText(c.expected, plugin_id));
    // The kit gets the stored text as it was typed, not the locale the plug-in settled on, so its
    // own matching is put to the test.
    auto kit_t = kit::i18n::Tfunc({c.stored});
    ASSERT_TRUE(kit_t.ok()) << kit_t.error().text();
    EXPECT_EQ((*kit_t)(kit_id, {}), KitCatalogueText(c.expected, kit_id));
  }
}

TEST_F(InitTest, EnglishTextsThatDifferFromTheirIds) {
  Start("en_US", FakeDetector("", ""));
  const struct {
    std::string id;
    std::string text;
  } cases[] = {
      {"ConnectionID", "Connection ID"},
      {"Creating connection for GatewayID:{{.GatewayID}} under account {{.AccountName}} as user {{.Username}}...",
       "Creating connection for gateway gw under account acc as user ann..."},
      {"Rejecting connection {{.ConnectionID}} on gateway {{.GatewayID}} under account {{.AccountName}} as user "
       "{{.Username}}...",
       "Rejection connection c1 on gateway gw under account acc as user ann..."},
      {"Approval Warning Header", "Approve connection request"},
      {"Approval Warning Confirmation", "Continue [y/N] ?"},
      {"Cross Account Warning Header", "Cross account connection request"},
  };
  // One set of values serves all the cases. A text uses just the names it contains, so the extra
  // entries do no harm to a text such as "Connection ID".
  const TemplateData data{{"GatewayID", "gw"}, {"AccountName", "acc"}, {"Username", "ann"}, {"ConnectionID", "c1"}};
  for (const auto& c : cases) EXPECT_EQ(T(c.id, data), c.text);

  const auto approval = T("Approval Warning Message", {{"AccountID", "a-9"}, {"GatewayID", "gw-3"}});
  EXPECT_TRUE(
      approval.starts_with("Carefully examine the originating account identifier a-9 and gateway identifier "
                           "gw-3 to ensure"));
  EXPECT_NE(approval.find("from unknown sources.  If the request"), std::string::npos);
  // The message must close with the documentation address and one space. The address comes from
  // the constant, so a change of address needs no change here.
  EXPECT_TRUE(approval.ends_with("For more information, see: " + std::string(kVpcSecurityDocsURL) + " "));
  EXPECT_TRUE(
      T("Cross Account Creation Warning Message")
          .ends_with("highly recommended. For more information, see: " + std::string(kVpcSecurityDocsURL) + " "));
}

TEST_F(InitTest, CrossAccountWarningIsTranslatedInEveryLocale) {
  const std::string english = "Cross account connection request";
  for (const auto locale : SUPPORTED_LOCALES) {
    // English is left out because the checks below require texts that differ from the English
    // ones.
    if (locale == "en_US") continue;
    SCOPED_TRACE(std::string(locale));
    ResetForTesting();
    Start(std::string(locale), FakeDetector("", ""));
    const auto header = T("Cross Account Warning Header");
    const auto message = T("Cross Account Creation Warning Message");
    const auto classic_account =
        T("ID of account to connect to classic connection. Only used with 'classic' type "
          "when account of connection is different than gateway's account.");
    // Getting the id back would mean that the catalogue has no entry for it. Getting the English
    // header would mean that the entry was left untranslated.
    EXPECT_NE(header, "Cross Account Warning Header");
    EXPECT_NE(header, english);
    EXPECT_NE(message, "Cross Account Creation Warning Message");
    EXPECT_EQ(message.find("Be aware"), std::string::npos);
    EXPECT_TRUE(message.ends_with(std::string(kVpcSecurityDocsURL) + " ")) << message;
    // A remaining "${" would show a token that was not replaced in the message.
    EXPECT_EQ(message.find("${"), std::string::npos);
    EXPECT_EQ(classic_account.find("Only used with"), std::string::npos) << classic_account;
    // 'classic' is a value of the network type, so it has to appear unchanged in a translated
    // description.
    EXPECT_NE(classic_account.find("'classic'"), std::string::npos) << classic_account;
  }
}

// An id without an entry serves as its own template. In "No such {{.Thing}} in {{.Place}}", Thing
// is filled with "gateway", and Place, which has no value, becomes "<no value>". A number passed
// before the data fills {{.Count}}, so 3 with Input "x" gives "3 of x".
TEST_F(InitTest, UnknownIdsComeBackWithTheirPlaceholdersFilled) {
  Start("fr_FR", FakeDetector("", ""));
  EXPECT_EQ(T("No such {{.Thing}} in {{.Place}}", {{"Thing", "gateway"}}), "No such gateway in <no value>");
  EXPECT_EQ(T("Plain unknown text"), "Plain unknown text");
  EXPECT_EQ(T("{{.Input}} is required.", {{"Input", "GATEWAY_ID"}}), "GATEWAY_ID est obligatoire.");
  EXPECT_EQ(T("{{.Count}} of {{.Input}}", 3, {{"Input", "x"}}), "3 of x");
}

// SetUp has just reset the state and no function is set, so T itself has to bring in the English
// catalogue. The paths are read after that call for this reason.
TEST_F(InitTest, EnglishWithoutInit) {
  EXPECT_EQ(T("Approval Warning Header"), "Approve connection request");
  EXPECT_EQ(kit::i18n::Store().LoadedPaths(), (std::set<std::string, std::less<>>{LoadedPath("en_US")}));
}

// Normalizing lowers the case and turns the first hyphen into an underscore: "zh-Hant-TW" becomes
// "zh_hant-tw". supportedLocale needs the whole name to match and answers in the catalogue's
// spelling, so it accepts "PT-br" as "pt_BR" but finds nothing for "zh-Hant-TW".
TEST(LocaleNames, MatchAsTheCataloguesAreNamed) {
  EXPECT_EQ(normailizeLocale("zh-Hans"), "zh_hans");
  EXPECT_EQ(normailizeLocale("zh-Hant-TW"), "zh_hant-tw");
  EXPECT_EQ(supportedLocale("zh-Hans"), "zh_Hans");
  EXPECT_EQ(supportedLocale("PT-br"), "pt_BR");
  EXPECT_EQ(supportedLocale("zh-Hant-TW"), "");
  EXPECT_EQ(supportedLocale(""), "");
  EXPECT_EQ(defaultLocaleForLang("ZH"), "zh_Hans");
  EXPECT_EQ(defaultLocaleForLang("de"), "de_DE");
  EXPECT_EQ(defaultLocaleForLang("nl"), "");
  EXPECT_EQ(defaultLocaleForLang(""), "");
  EXPECT_EQ(LangOfLocale("de_DE"), "de");
  EXPECT_EQ(LangOfLocale("d"), "");
  EXPECT_EQ(LangOfLocale(""), "");
}

}  // namespace
}  // namespace vg::plugin::i18n
