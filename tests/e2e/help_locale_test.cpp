// Help pages in the session's language: headings, descriptions and the closing sentence are
// translated; names, aliases, usage lines and flag display lines are not.
#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/session.hpp"
#include "support/temp_dir.hpp"

namespace vg::test {
namespace {

TEST(HelpInAnotherLocale, MatchesTheGoldenPages) {
  TempDir dir;
  WriteConfig(dir.path(), SessionConfig({{"Locale", "de_DE"}}));
  const struct {
    std::vector<std::string> args;
    std::string golden;
  } cases[] = {
      {{}, "help/de_DE/app.txt"},
      {{"gateway-create", "--help"}, "help/de_DE/gateway-create.txt"},
  };
  for (const auto& c : cases) {
    const auto r = RunVgCli(c.args, SessionEnv(dir.path()));
    EXPECT_EQ(r.status, 0) << c.golden;
    EXPECT_EQ(r.out, Golden(c.golden)) << c.golden;
  }
}

}  // namespace
}  // namespace vg::test
