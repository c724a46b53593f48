// The handshake as the host receives it from the real executable, in the locale the host
// configuration or, without one, the environment asks for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "catalogue_text.hpp"
#include "plugin/i18n/init.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace vg::plugin::i18n {
namespace {

using test::TempDir;

// The cases fill this by position, so the order of the members matters: stored locale, LC_ALL,
// LANG.
struct Environment {
  std::string stored_locale;  // empty: no host configuration file
  std::optional<std::string> lc_all, lang;
};

// Runs the executable once with SendMetadata and returns its parsed output. A fresh directory
// serves as both configuration home and HOME, which keeps the settings of the user running the
// tests out of the result. It has to live until the process has ended.
nlohmann::json Handshake(const Environment& e) {
  TempDir home;
  if (!e.stored_locale.empty()) {
    test::WriteFile(home.Join("config.json"), nlohmann::json{{"Locale", e.stored_locale}}.dump());
  }
  const auto r = test::RunVgCli({"SendMetadata"}, test::WithEnv({{"KAVEXCLOUD_CONFIG_HOME", home.path()},
                                                                 {"HOME", home.path()},
                                                                 {"LC_ALL", e.lc_all},
                                                                 {"LC_MESSAGES", std::nullopt},
                                                                 {"LANG", e.lang}}));
  // These checks are the non-fatal kind because an ASSERT can't be used in a function that returns
  // a value. The output is parsed even after a failed run.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // With exceptions turned off, unreadable output becomes a discarded value instead of a throw.
  // ExpectLocale then rejects it with its is_object check.
  return nlohmann::json::parse(r.out, nullptr, false);
}

// Returns a reference into `doc`, so the document must outlive the result. An unknown name is
// recorded as a failure and yields a static null, which keeps the reference valid after the
// return.
const nlohmann::json& Command(const nlohmann::json& doc, const std::string& name) {
  for (const auto& c : doc.at("Commands")) {
    if (c.at("Name") == name) return c;
  }
  static const nlohmann::json none;
  ADD_FAILURE() << "no command " << name;
  return none;
}

// Descriptions in `locale`; names, usage lines and flag names as in English.
void ExpectLocale(const nlohmann::json& doc, std::string_view locale) {
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["Namespaces"][0]["Description"], CatalogueText(locale, "Manage Velora Gateway service"));
  const auto& create = Command(doc, "connection-create");
  EXPECT_EQ(create["Description"], CatalogueText(locale, "Create a connection"));
  // The usage line is compared with one fixed text in all locales, and ${COMMAND_NAME} is expected
  // to reach the host unfilled.
  EXPECT_EQ(create["Usage"],
            "${COMMAND_NAME} vg connection-create GATEWAY_ID --name NAME --network-id NETWORK_ID --network-type "
            "NETWORK_TYPE --network-account-id ACCOUNT_ID [--output json]");
  EXPECT_EQ(create["Alias"], "cc");
  // The flag is found by position, which makes the order of the flags part of the expectation. The
  // name is checked first to show whether the right flag was reached.
  const auto& account_flag = create["Flags"][3];
  EXPECT_EQ(account_flag["Name"], "network-account-id");
  EXPECT_EQ(account_flag["Description"],
            CatalogueText(locale,
                          "ID of account to connect to classic connection. Only used with 'classic' type "
                          "when account of connection is different than gateway's account."));
  EXPECT_EQ(Command(doc, "gateway-delete")["Flags"][0]["Description"],
            CatalogueText(locale, "Force the operation without confirmation"));
  EXPECT_EQ(Command(doc, "help")["Description"], CatalogueText(locale, "Show help"));
}

TEST(HandshakeLocale, FollowsTheHostConfigurationInEveryLocale) {
  for (const auto locale : SUPPORTED_LOCALES) {
    SCOPED_TRACE(std::string(locale));
    // The environment says otherwise; the stored setting wins.
    ExpectLocale(Handshake({std::string(locale), std::nullopt, "ja_JP.UTF-8"}), locale);
  }
}

// Without a usable stored locale, LC_ALL goes before LANG, and the result is matched to a
// catalogue by language or, for Chinese, by region. "fr_CA.UTF-8" has no catalogue of its own and
// ends at fr_FR, while "zh_HK.UTF-8" ends at zh_Hant. "C" in LC_ALL gives en_US even with a German
// LANG.
TEST(HandshakeLocale, FollowsTheEnvironmentWithoutAStoredLocale) {
  const struct {
    Environment env;
    std::string_view locale;
  } cases[] = {
      {{"", std::nullopt, "ko_KR.UTF-8"}, "ko_KR"},
      {{"", "fr_CA.UTF-8", "ko_KR.UTF-8"}, "fr_FR"},
      {{"", "zh_TW.UTF-8", std::nullopt}, "zh_Hant"},
      {{"", std::nullopt, "zh_HK.UTF-8"}, "zh_Hant"},
      {{"", std::nullopt, "zh_SG.UTF-8"}, "zh_Hans"},
      {{"", "C", "de_DE.UTF-8"}, "en_US"},
      {{"", std::nullopt, std::nullopt}, "en_US"},
      // A stored locale spelled unlike the catalogue names still starts the plug-in.
      {{"en-US", std::nullopt, "de_DE.UTF-8"}, "en_US"},
      {{"pt-br", std::nullopt, "de_DE.UTF-8"}, "pt_BR"},
      {{"zh_TW", std::nullopt, "de_DE.UTF-8"}, "zh_Hant"},
      // One whose language has no catalogue counts as none.
      {{"nl_NL", std::nullopt, "fr_FR.UTF-8"}, "fr_FR"},
      {{"xx_YY", "zh_MO.UTF-8", "de_DE.UTF-8"}, "zh_Hant"},
      {{"nl_NL", std::nullopt, std::nullopt}, "en_US"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.stored_locale + "/" + c.env.lc_all.value_or("-") + "/" + c.env.lang.value_or("-"));
    ExpectLocale(Handshake(c.env), c.locale);
  }
}

}  // namespace
}  // namespace vg::plugin::i18n
