/*
 * Runs a small application of four commands on given command lines and checks which action ran,
 * what it saw, what was printed and which error or status came back. GoogleTest builds a new
 * AppTest for each test, so changes to `app` stay within one test. Actions made by Cmd record
 * their call in `seen` and return `result`; a test therefore sets `result` before a run and reads
 * `seen` after it. A test that checks several runs in a loop resets `seen` between them.
 */
#include "cli/app.hpp"

#include <gtest/gtest.h>

#include "cli/context.hpp"
#include "cli/flag_set.hpp"
#include "cli/help.hpp"
#include "cli/run_support.hpp"

namespace vg::cli {
namespace {

using test::RunCaptured;
using Words = std::vector<std::string>;

// What the last action saw.
struct Seen {
  // Tells an action that did not run from one that ran with no arguments and no flags.
  int runs = 0;
  std::string command;
  Words args;
  bool force = false;
  std::string output;
};

class AppTest : public ::testing::Test {
 protected:
  AppTest() {
    // The expected texts below depend on the default templates, so each test starts by setting
    // them.
    SetHelp(DefaultHelpSettings());
    const Flag force{FlagKind::Bool, "force, f", "Force it"};
    const Flag output{FlagKind::Value, "output", "Output format"};
    app.Name = "tool";
    app.Usage = "Does things";
    app.Version = "1.2.3";
    // "gateway" is a prefix of two other names, so a lookup by prefix would show up as a wrong
    // command. The order matters as well: the help test expects it, and another test reaches
    // "gateways" as Commands[3].
    app.Commands = {
        Cmd("gateway", "gw", "Show a gateway", {output}),
        Cmd("gateway-delete", "gwd", "Delete a gateway", {force}),
        Cmd("connection-delete", "cd", "Delete a connection", {force}),
        Cmd("gateways", "gws", "List gateways", {output}),
    };
  }

  // The action captures `this`, so a command must not be run after its fixture is gone. It reads
  // `result` when it runs, which lets a test set the value after the commands are built.
  Command Cmd(const char* name, const char* alias, const char* description, std::vector<Flag> flags) {
    Command c;
    c.Name = name;
    c.Aliases = {alias};
    c.Usage = std::string("tool ") + name + " ARGS";
    c.Description = description;
    c.Flags = std::move(flags);
    c.Action = [this](Context& ctx) {
      ++seen.runs;
      seen.command = ctx.Command().Name;
      seen.args = ctx.Args();
      // Both flags are asked of every command, although each declares just one. The undeclared one
      // is expected to read as false or "".
      seen.force = ctx.Bool("force");
      seen.output = ctx.String("output");
      return result;
    };
    return c;
  }

  // Declared first, so it is constructed before the constructor body calls SetHelp, and destroyed
  // after the other members.
  test::HelpSettingsGuard guard;
  App app;
  Seen seen;
  util::Error result;  // what every action returns
};

TEST_F(AppTest, MatchesCommandsByNameOrAliasExactly) {
  for (const Words& words : {Words{"tool", "gateway-delete", "GW1"}, Words{"tool", "gwd", "GW1"}}) {
    // Without the reset, the alias pass could succeed on values left by the full name.
    seen = {};
    auto r = RunCaptured(app, words);
    EXPECT_FALSE(r.err);
    EXPECT_EQ(seen.command, "gateway-delete");
    EXPECT_EQ(seen.args, Words{"GW1"});
  }
  seen = {};
  // Matching is case-sensitive: "GWD" is not the alias "gwd".
  auto r = RunCaptured(app, {"tool", "GWD", "GW1"});
  EXPECT_EQ(seen.runs, 0);
  EXPECT_EQ(r.status, 3);
}

TEST_F(AppTest, FlagsMayStandAnywhereAndPositionalArgumentsKeepTheirPlaces) {
  struct Case {
    Words words;
    Words args;
    bool force;
    std::string output;
  };
  // One dash or two mean the same, and the last value of a repeated flag wins. A "--" ahead of the
  // first argument is dropped and ends the flags; behind an argument it stays in the list, and the
  // "-f" after it is not read as a flag.
  const Case cases[] = {
      {{"tool", "gateway-delete", "GW1", "-f"}, {"GW1"}, true, ""},
      {{"tool", "gateway-delete", "-f", "GW1"}, {"GW1"}, true, ""},
      {{"tool", "gwd", "GW1", "--force"}, {"GW1"}, true, ""},
      // A boolean flag between the two IDs must not carry the second ID in front of the first.
      {{"tool", "connection-delete", "G1", "-f", "C1"}, {"G1", "C1"}, true, ""},
      {{"tool", "cd", "G1", "--force", "C1"}, {"G1", "C1"}, true, ""},
      {{"tool", "gateway", "GW1", "--output", "json"}, {"GW1"}, false, "json"},
      {{"tool", "gateway", "--output=json", "GW1"}, {"GW1"}, false, "json"},
      {{"tool", "gateway", "GW1", "-output", "a", "--output=b"}, {"GW1"}, false, "b"},
      // An unknown flag after an argument is one more argument.
      {{"tool", "gateway", "GW1", "--bogus"}, {"GW1", "--bogus"}, false, ""},
      {{"tool", "gateway-delete", "--", "-f"}, {"-f"}, false, ""},
      {{"tool", "gateway-delete", "A", "--", "-f"}, {"A", "--", "-f"}, false, ""},
  };
  for (const auto& c : cases) {
    seen = {};
    auto r = RunCaptured(app, c.words);
    EXPECT_FALSE(r.err) << c.words[2];
    EXPECT_EQ(seen.runs, 1) << c.words[2];
    // Reading words[3] needs at least four words in each row, which a new row must keep to.
    EXPECT_EQ(seen.args, c.args) << c.words[2] << " " << c.words[3];
    EXPECT_EQ(seen.force, c.force) << c.words[2];
    EXPECT_EQ(seen.output, c.output) << c.words[2];
    // Joining the two streams checks in one step that neither got any text.
    EXPECT_EQ(r.out + r.errOut, "");
  }
}

TEST_F(AppTest, VersionSwitchBeforeTheCommand) {
  for (const char* word : {"--version", "-v", "-version"}) {
    // The switch wins over the command that follows it, so "gateways" must not run.
    auto r = RunCaptured(app, {"tool", word, "gateways"});
    EXPECT_FALSE(r.err);
    EXPECT_EQ(r.out, "tool version 1.2.3\n");
    EXPECT_EQ(seen.runs, 0);
  }
  // With no version set, the switch is no longer defined and "-v" fails like an unknown flag.
  app.Version.clear();
  auto r = RunCaptured(app, {"tool", "-v"});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Incorrect Usage. flag provided but not defined: -v");
}

TEST_F(AppTest, NoCommandWordPrintsTheApplicationHelp) {
  auto r = RunCaptured(app, {"tool"});
  EXPECT_FALSE(r.err);
  // The widest entry, "connection-delete, cd", has 21 characters and sets the description column
  // two spaces behind it.
  EXPECT_EQ(r.out,
            "NAME:\n"
            "   tool - Does things\n"
            "\n"
            "USAGE:\n"
            "   tool command [command options] [arguments...]\n"
            "\n"
            "VERSION:\n"
            "   1.2.3\n"
            "\n"
            "COMMANDS:\n"
            "   gateway, gw            Show a gateway\n"
            "   gateway-delete, gwd    Delete a gateway\n"
            "   connection-delete, cd  Delete a connection\n"
            "   gateways, gws          List gateways\n");
  EXPECT_EQ(r.errOut, "");
  // The program-name slot alone, or nothing at all, is the same.
  EXPECT_EQ(RunCaptured(app, {}).out, r.out);
}

TEST_F(AppTest, UnknownCommandWordEndsWithStatus3) {
  auto r = RunCaptured(app, {"tool", "gatway", "x"});
  // An unknown word gives a status and one line on the error stream, with the normal output left
  // empty.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.errOut, "No help topic for 'gatway'\n");
  EXPECT_EQ(seen.runs, 0);
}

TEST_F(AppTest, HelpSwitchAfterTheCommandPrintsItsHelpInsteadOfRunning) {
  const std::string help =
      "NAME:\n"
      "   gateway - Show a gateway\n"
      "\n"
      "USAGE:\n"
      "   tool gateway ARGS\n"
      "\n"
      "OPTIONS:\n"
      "   --output value  Output format\n";
  // The second line uses the alias and puts the switch behind an argument; the help still shows
  // the full name.
  for (const Words& words : {Words{"tool", "gateway", "--help"}, Words{"tool", "gw", "GW1", "-h"}}) {
    auto r = RunCaptured(app, words);
    EXPECT_FALSE(r.err);
    EXPECT_EQ(r.out, help);
  }
  EXPECT_EQ(seen.runs, 0);
}

// A flag error behind the command is both printed, with that command's help, and returned as a
// FlagError, while the status stays unset.
TEST_F(AppTest, FlagErrorOfACommandPrintsIncorrectUsageAndItsHelp) {
  struct Case {
    Words words;
    const char* message;
  };
  // The messages name a flag with one dash however it was typed, but a word with bad syntax is
  // repeated as written.
  const Case cases[] = {
      {{"tool", "gateways", "--bogus"}, "flag provided but not defined: -bogus"},
      {{"tool", "gateways", "--output"}, "flag needs an argument: -output"},
      {{"tool", "gateway-delete", "GW1", "--force=maybe"}, "invalid boolean value \"maybe\" for -force: parse error"},
      {{"tool", "gateway-delete", "---x"}, "bad flag syntax: ---x"},
  };
  for (const auto& c : cases) {
    auto r = RunCaptured(app, c.words);
    ASSERT_TRUE(r.err.is<FlagError>()) << c.message;
    EXPECT_EQ(r.err.text(), c.message);
    EXPECT_FALSE(r.status);
    // Taking the name from words[1] works because the rows use full names; an alias there would
    // not match the help's first line.
    const std::string head = std::string("Incorrect Usage: ") + c.message + "\n\nNAME:\n   " + c.words[1] + " - ";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_EQ(r.errOut, "");
  }
  EXPECT_EQ(seen.runs, 0);
}

// Words that reach a message are shown with their control characters made visible, so a word
// cannot clear the screen or retitle the window.
TEST_F(AppTest, WordsInMessagesCannotSteerTheTerminal) {
  auto unknown_flag = RunCaptured(app, {"tool", "gateways", "--\x1b[2J"});
  EXPECT_EQ(unknown_flag.out.substr(0, unknown_flag.out.find('\n')),
            "Incorrect Usage: flag provided but not defined: -\\x1b[2J");
  // 0x9B is a control byte on its own and no well-formed UTF-8, so it must be shown as an escape
  // too.
  auto unknown_before = RunCaptured(app, {"tool", "-\x9b"});
  EXPECT_EQ(unknown_before.out.substr(0, unknown_before.out.find('\n')),
            "Incorrect Usage. flag provided but not defined: -\\x9b");
  auto unknown_word = RunCaptured(app, {"tool", "gw\x1b]0;x\x07"});
  EXPECT_EQ(unknown_word.status, 3);
  // The doubled backslashes stand for visible text: the four characters \x1b, not the control
  // byte.
  EXPECT_EQ(unknown_word.errOut, "No help topic for 'gw\\x1b]0;x\\x07'\n");
}

// Ahead of the command, even --help and -h count as flag errors. The heading here is "Incorrect
// Usage." with a full stop, where an error behind the command has a colon.
TEST_F(AppTest, FlagErrorBeforeTheCommandPrintsIncorrectUsageAndTheApplicationHelp) {
  // Taken from a real run, so a change to the help text needs no second edit here.
  const std::string app_help = RunCaptured(app, {"tool"}).out;
  for (const auto& [word, message] :
       {std::pair{"--help", "flag: help requested"}, std::pair{"-h", "flag: help requested"},
        std::pair{"--bogus", "flag provided but not defined: -bogus"}}) {
    auto r = RunCaptured(app, {"tool", word, "gateways"});
    ASSERT_TRUE(r.err.is<FlagError>()) << word;
    EXPECT_EQ(r.out, std::string("Incorrect Usage. ") + message + "\n\n" + app_help);
  }
  EXPECT_EQ(seen.runs, 0);
}

TEST_F(AppTest, ExitErrorOfAnActionPrintsItsMessageAndCarriesItsStatus) {
  result = NewExitError("cannot read the answer", 4);
  auto r = RunCaptured(app, {"tool", "gateways"});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.errOut, "cannot read the answer\n");

  // An empty message must print nothing at all, not even a line break, while the status still
  // comes through.
  result = NewExitError("", 2);
  r = RunCaptured(app, {"tool", "gateways"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errOut, "");
}

// An error that is not an exit error is handed back with no status and no output, so showing it is
// up to the caller.
TEST_F(AppTest, OtherActionErrorsComeBackUnprinted) {
  result = util::Error::Text("service down");
  auto r = RunCaptured(app, {"tool", "gateways"});
  EXPECT_EQ(r.err.text(), "service down");
  EXPECT_FALSE(r.status);
  EXPECT_EQ(r.out + r.errOut, "");
}

TEST_F(AppTest, DefaultActionCanBeReplaced) {
  // The replaced action runs both without a command word and with an unknown one. The unknown word
  // counts as an argument, so "nope x" gives 2.
  app.Action = [](Context& c) { return util::Error::Text("default with " + std::to_string(c.NArg())); };
  EXPECT_EQ(RunCaptured(app, {"tool"}).err.text(), "default with 0");
  EXPECT_EQ(RunCaptured(app, {"tool", "nope", "x"}).err.text(), "default with 2");
}

TEST_F(AppTest, SubcommandsRunAsAnApplicationOfTheirOwn) {
  Command group;
  group.Name = "group";
  group.Subcommands = {Cmd("leaf", "l", "A leaf", {Flag{FlagKind::Bool, "force, f", ""}})};
  // push_back stores a copy, so the group must be complete before this line.
  app.Commands.push_back(group);

  auto r = RunCaptured(app, {"tool", "group", "l", "A", "-f"});
  EXPECT_FALSE(r.err);
  EXPECT_EQ(seen.command, "leaf");
  // The words "group" and "l" are both used up in finding the command, which leaves the leaf only
  // its own argument.
  EXPECT_EQ(seen.args, Words{"A"});
  EXPECT_TRUE(seen.force);

  r = RunCaptured(app, {"tool", "group", "nope"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.errOut, "No help topic for 'nope'\n");

  r = RunCaptured(app, {"tool", "group"});
  // The help of a group names it by its full path, "tool group", and not by "group" alone.
  EXPECT_NE(r.out.find("   tool group - "), std::string::npos) << r.out;
}

TEST_F(AppTest, CommandWithoutActionShowsItsHelp) {
  // Index 3 is "gateways" in the fixture's list.
  app.Commands[3].Action = nullptr;
  auto r = RunCaptured(app, {"tool", "gateways"});
  EXPECT_FALSE(r.err);
  // The compared prefix, up to and including "List ", is 25 characters long.
  EXPECT_EQ(r.out.substr(0, 25), "NAME:\n   gateways - List ");
}

TEST_F(AppTest, HelpAndVersionGoThroughTheReplaceablePrinter) {
  HelpSettings settings = CurrentHelp();
  // Printing the template's length and the Name member shows which template and data were chosen,
  // without relying on the template's wording.
  settings.Printer = [](std::ostream& out, const std::string& templ, const TemplateValue& data) {
    out << "[" << templ.size() << " " << data.Member("Name")->Text() << "]";
    return util::Error();
  };
  // A template of one character makes the expected output "[1 tool]".
  settings.VersionTemplate = "v";
  // `settings` is a copy, so the changes take effect only once it is set again.
  SetHelp(settings);
  EXPECT_EQ(RunCaptured(app, {"tool", "-v"}).out, "[1 tool]");
  EXPECT_EQ(RunCaptured(app, {"tool", "gw", "-h"}).out,
            "[" + std::to_string(settings.CommandHelpTemplate.size()) + " gateway]");
}

}  // namespace
}  // namespace vg::cli
