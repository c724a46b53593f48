// The locale variables of POSIX systems; Windows asks the system for the user's locale instead.
#include "plugin/i18n/detection.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "kit/i18n/store.hpp"
#include "plugin/i18n/init.hpp"

namespace vg::plugin::i18n {
namespace {

// SetUp and TearDown save and restore just the names listed here, so a variable that a test
// changes has to be among them. saved_ is indexed in step and must have the same length.
constexpr std::array<const char*, 3> kVariables{"LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale variables for one test and puts the process's own back afterwards.
class DetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
      const char* v = std::getenv(kVariables[i]);
      // Copies the text, because a later setenv may invalidate the pointer getenv returned.
      // nullopt records that the variable was unset, which TearDown must restore as unset.
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kVariables.size(); ++i) Set(kVariables[i], saved_[i]);
    ResetForTesting();
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    // The 1 makes setenv overwrite a value that is already there; without it, a case would keep
    // the value of the case before.
    value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }

  std::array<std::optional<std::string>, 3> saved_;
};

// The variables count in the order LC_ALL, LC_MESSAGES, LANG. The first usable one decides even
// when it names no language: "C" in LC_ALL gives no locale although LANG holds "de_DE.UTF-8".
// Encoding and modifier are dropped, so "fr_FR@euro" reads as "fr-FR".
TEST_F(DetectionTest, ReadsTheFirstLocaleVariableThatIsSet) {
  using V = std::optional<std::string>;
  const struct {
    V all, messages, lang;
    std::string locale, language;
  } cases[] = {
      {{}, {}, "de_DE.UTF-8", "de-DE", "de"},
      {"fr_FR@euro", "it_IT", "de_DE", "fr-FR", "fr"},
      {"", "ja_JP.eucJP", "de_DE", "ja-JP", "ja"},
      {{}, "", "pt_BR", "pt-BR", "pt"},
      {"zh_TW.Big5", {}, {}, "zh-TW", "zh"},
      {"es", {}, {}, "es", "es"},
      {"C", {}, "de_DE.UTF-8", "", ""},
      {{}, {}, "POSIX", "", ""},
      {{}, {}, "C.UTF-8", "", ""},
      {{}, {}, {}, "", ""},
      {"", "", "", "", ""},
  };
  const EnvironmentLocaleDetector detector;
  for (const auto& c : cases) {
    Set("LC_ALL", c.all);
    Set("LC_MESSAGES", c.messages);
    Set("LANG", c.lang);
    EXPECT_EQ(detector.DetectLocale(), c.locale)
        << c.all.value_or("-") << c.messages.value_or("-") << c.lang.value_or("-");
    EXPECT_EQ(detector.DetectLanguage(), c.language) << c.lang.value_or("-");
  }
}

TEST_F(DetectionTest, InitFollowsTheEnvironmentWhenNothingIsStored) {
  Set("LC_ALL", std::nullopt);
  Set("LC_MESSAGES", std::nullopt);
  Set("LANG", "pt_BR.UTF-8");
  // The callback reports no stored locale, which leaves the choice to the real detector and the
  // variables set above.
  auto func = Init([] { return std::string(); }, EnvironmentLocaleDetector());
  ASSERT_TRUE(func.ok()) << func.error().text();
  EXPECT_EQ(kit::i18n::Store().LoadedPaths(),
            (std::set<std::string, std::less<>>{"plugin/i18n/resources/pt_BR.all.json"}));
  EXPECT_EQ((*func)("Show help", {}), "Mostrar ajuda");
}

}  // namespace
}  // namespace vg::plugin::i18n
