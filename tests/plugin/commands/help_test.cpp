/*
 * Runs the plug-in's command line in process and compares help pages, version line and error
 * output as text. Run builds an app from the command metadata, replaces the handlers with a
 * counter, keeps the real help command and captures both writers. The help settings and the
 * translator are global state, so the fixture sets them before each test and resets them
 * afterwards. The translator returns the message ids themselves, so no catalogue has to be loaded.
 */
#include "plugin/commands/help.hpp"

#include <gtest/gtest.h>

#include "cli/app.hpp"
#include "cli/exit_error.hpp"
#include "cli/help.hpp"
#include "plugin/i18n/translate.hpp"
#include "plugin/metadata/catalogue.hpp"
#include "support/temp_dir.hpp"

namespace vg::plugin::commands {
namespace {

using Words = std::vector<std::string>;

// Fills {{.Key}} placeholders of the id; `mark` stands in for a second language.
i18n::TranslateFunc Translator(std::string mark = "") {
  return [mark](std::string_view id, const i18n::TemplateData& data) {
    std::string text = mark + std::string(id);
    for (const auto& [key, value] : data) {
      const std::string placeholder = "{{." + key + "}}";
      // The search goes on behind the inserted value, so a value that contains its own placeholder
      // cannot loop for ever.
      for (auto pos = text.find(placeholder); pos != std::string::npos;
           pos = text.find(placeholder, pos + value.size())) {
        text.replace(pos, placeholder.size(), value);
      }
    }
    return text;
  };
}

struct Outcome {
  util::Error err;
  // Empty when the error carries no exit status, as with flag errors.
  std::optional<int> status;
  std::string out;
  std::string errOut;
};

// Runs the plug-in's commands as the command run does: help installed, "vg" in the name slot.
class HelpTest : public ::testing::Test {
 protected:
  HelpTest() : saved_(cli::CurrentHelp()) {
    cli::SetHelp(cli::DefaultHelpSettings());
    i18n::SetT(Translator());
  }
  ~HelpTest() override {
    cli::SetHelp(saved_);
    i18n::SetT(nullptr);
  }

  Outcome Run(const Words& words, const std::string& cli_name = "kavexcloud") {
    cli::SetHelp(cli::DefaultHelpSettings());  // each run installs the plug-in's printer afresh
    initCustomizedHelp([cli_name] { return cli_name; });
    cli::App app;
    // The token gives way to the host command's name: "kavexcloud vg", or " vg" with its leading
    // blank when that name is empty.
    app.Name = "${COMMAND_NAME} vg";
    app.Usage = i18n::T("Manage Velora Gateway service");
    app.Version = "0.4.0";
    app.Commands = metadata::GetCLICommands();
    // No real handler runs; the counter lets a test prove that asking for help does not start the
    // command.
    for (auto& command : app.Commands) {
      command.Action = [this](cli::Context&) {
        ++handler_runs;
        return util::Error();
      };
    }
    // Relies on help being the last command in the metadata. It must come after the loop, which
    // has just overwritten this action too.
    app.Commands.back().Action = [cli_name](cli::Context& c) {
      return HelpCommand{[cli_name] { return cli_name; }}.Run(c);
    };
    std::ostringstream out, errOut;
    app.Writer = &out;
    app.ErrWriter = &errOut;
    // The first word fills the program name's place and is not taken for a command.
    Words args = {"vg"};
    args.insert(args.end(), words.begin(), words.end());
    Outcome o;
    o.err = app.Run(args);
    o.status = cli::ExitStatusOf(o.err);
    o.out = out.str();
    o.errOut = errOut.str();
    return o;
  }

  int handler_runs = 0;

 private:
  cli::HelpSettings saved_;
};

// A command's full name and its alias must give the same page: "gateway-create --help" and "help
// gwc" share one golden file. "cd G1 -h" shows that an argument before the flag does not get in
// the way.
TEST_F(HelpTest, PagesMatchTheGoldenFilesByteForByte) {
  struct Case {
    Words words;
    std::string cli_name;
    const char* golden;
  };
  const Case cases[] = {
      {{}, "kavexcloud", "app.txt"},
      {{"help"}, "kavexcloud", "app.txt"},
      {{}, "", "app_empty_cli_name.txt"},
      {{"gateway-create", "--help"}, "kavexcloud", "gateway-create.txt"},
      {{"help", "gwc"}, "kavexcloud", "gateway-create.txt"},
      {{"gateway-create", "-h"}, "", "gateway-create_empty_cli_name.txt"},
      {{"help", "connection-create"}, "kavexcloud", "connection-create.txt"},
      {{"cd", "G1", "-h"}, "kavexcloud", "connection-delete.txt"},
      {{"help", "gw"}, "kavexcloud", "gateway.txt"},
      {{"help", "connection-approve"}, "kavexcloud", "connection-approve.txt"},
      {{"help", "help"}, "kavexcloud", "help.txt"},
  };
  for (const auto& c : cases) {
    auto o = Run(c.words, c.cli_name);
    EXPECT_FALSE(o.err) << c.golden;
    EXPECT_EQ(o.out, test::Golden(std::string("help/en_US/") + c.golden)) << c.golden;
    EXPECT_EQ(o.errOut, "");
  }
  EXPECT_EQ(handler_runs, 0);
}

TEST_F(HelpTest, VersionLineNamesTheHostCommand) {
  EXPECT_EQ(Run({"--version"}).out, "kavexcloud vg version 0.4.0\n");
  EXPECT_EQ(Run({"-v"}, "").out, " vg version 0.4.0\n");
}

TEST_F(HelpTest, UnregisteredTopicEndsWithStatus1) {
  // The topic words are joined with blanks, then one opening and one closing bracket are dropped:
  // "[x]" and "y]" become "[x] y]" and then "x] y". Two valid names together are no topic, and
  // case counts, so "GW" is unknown although "gw" is a command.
  const std::pair<Words, const char*> cases[] = {
      {{"help", "nosuch"}, "'nosuch' is not a registered command. See 'kavexcloud help'.\n"},
      {{"help", "gateway", "gw"}, "'gateway gw' is not a registered command. See 'kavexcloud help'.\n"},
      {{"h", "[x]", "y]"}, "'x] y' is not a registered command. See 'kavexcloud help'.\n"},
      {{"help", "GW"}, "'GW' is not a registered command. See 'kavexcloud help'.\n"},
  };
  for (const auto& [words, message] : cases) {
    auto o = Run(words);
    EXPECT_EQ(o.status, 1) << words[1];
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.errOut, message);
  }
}

TEST_F(HelpTest, FlagErrorsShowTheTranslatedPages) {
  auto o = Run({"gateways", "--bogus"});
  EXPECT_FALSE(o.status);
  EXPECT_EQ(o.err.text(), "flag provided but not defined: -bogus");
  EXPECT_EQ(o.out,
            "Incorrect Usage: flag provided but not defined: -bogus\n\n"
            "NAME:\n    gateways, gws - List all gateways\n\n"
            "USAGE:\n    kavexcloud vg gateways [--output json]\n\n"
            "OPTIONS:\n   --output value  Specify output format, only 'json' supported\n\n");

  // Asked of the app itself, --help comes back as an error with a line before the page; after a
  // command's name it ends without an error.
  o = Run({"--help"});
  EXPECT_EQ(o.err.text(), "flag: help requested");
  EXPECT_EQ(o.out, "Incorrect Usage. flag: help requested\n\n" + test::Golden("help/en_US/app.txt"));
}

// A mistyped command takes another path than a mistyped help topic, which ends with status 1 and a
// different sentence.
TEST_F(HelpTest, UnknownCommandWordEndsWithStatus3) {
  auto o = Run({"gatway"});
  EXPECT_EQ(o.status, 3);
  EXPECT_EQ(o.errOut, "No help topic for 'gatway'\n");
}

TEST_F(HelpTest, HeadingsAndTheClosingSentenceAreTranslatedNamesAndUsageAreNot) {
  // Set before Run, which already translates the app's usage while building it. Each text that
  // went through the translator then shows a "~", and its absence before "connection, c" shows
  // that command names do not.
  i18n::SetT(Translator("~"));
  auto o = Run({});
  EXPECT_EQ(o.out.substr(0, 34), "~NAME:\n   kavexcloud vg - ~Manage ");
  EXPECT_NE(o.out.find("~USAGE:\n   kavexcloud vg command"), std::string::npos);
  EXPECT_NE(o.out.find("~COMMANDS:\n   connection, c"), std::string::npos);
  EXPECT_NE(o.out.find("~Enter 'kavexcloud vg help [command]' for more"), std::string::npos);

  o = Run({"gwd", "-h"});
  EXPECT_NE(o.out.find("~OPTIONS:\n   --force, -f  ~Force"), std::string::npos) << o.out;
}

}  // namespace
}  // namespace vg::plugin::commands
