// One run speaks one language: the plug-in's texts and the kit's (the progress line and the
// "FAILED" marker) come from the same catalogue, whether the locale is stored or taken from the
// environment.
#include <gtest/gtest.h>

#include "e2e/service_run.hpp"

namespace vg::test {
namespace {

class SessionLocale : public ServiceRun {};

TEST_F(SessionLocale, ChineseRegionsReadInTheirScriptAndUnservedLocalesFollowTheEnvironment) {
  const std::string hant = "正在以使用者 user@example.com 身分列出帳戶 Test Account 下的閘道...\n失敗\n";
  const std::string hans = "正在以用户 user@example.com 的身份列出账户 Test Account 下的网关...\n失败\n";
  const std::string french =
      "Affichage des passerelles dans le compte Test Account en tant qu'utilisateur user@example.com...\nÉCHEC\n";
  const struct {
    std::string stored;
    std::optional<std::string> lang;
    std::string out;  // up to the failure's own text
  } cases[] = {
      {"zh_TW", "C", hant},
      {"zh_HK", "C", hant},
      {"zh_MO", "de_DE.UTF-8", hant},
      {"zh_Hant", "C", hant},
      {"zh_CN", "C", hans},
      {"zh_SG", "C", hans},
      {"zh", "C", hans},
      {"", "zh_TW.UTF-8", hant},
      {"", "zh_HK.UTF-8", hant},
      {"", "zh_CN.UTF-8", hans},
      {"nl_NL", "fr_FR.UTF-8", french},
      {"xx_YY", "zh_TW.UTF-8", hant},
      {"nl_NL", "C", "Listing gateways" + Session() + "FAILED\n"},
  };
  for (const auto& c : cases) {
    Configure({{"Locale", c.stored}});
    server_.Enqueue(Reply::Json(500, R"({"errors":[{"message":"down"}],"trace":"t"})"));
    // One failed answer is all this needs: no retry of the 500.
    const auto r = Run({"gateways"}, "", {{"LANG", c.lang}, {"KAVEXCLOUD_HTTP_RETRIES", "0"}});
    const std::string why = "stored '" + c.stored + "', LANG " + c.lang.value_or("unset");
    EXPECT_EQ(r.status, 1) << why;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << why << "\n" << r.out;
  }
}

}  // namespace
}  // namespace vg::test
