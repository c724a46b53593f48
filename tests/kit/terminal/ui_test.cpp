/*
 * Drives terminalUI over string streams and compares the exact text each call leaves on out and
 * err. Colour sequences are part of that text, so the tests that compare output first fix the
 * switch with a ColorScope. The prompt tests supply all their input up front, so the line ends in
 * it decide how many questions get an answer before end of input.
 */
#include "kit/terminal/ui.hpp"

#include <gtest/gtest.h>

#include "terminal_fixture.hpp"

namespace vg::kit::terminal {
namespace {

using testing::ColorScope;
using testing::StringUI;

TEST(UiMessages, MarkersStreamsAndLinesWithColoursOnAndOff) {
  // The On and Off pairs hold both streams with colours on and off. Text given alone is printed as
  // it stands, so "50% done %s" keeps its percent signs, while the row with arguments is formatted
  // and turns %d%% into 80%.
  const struct {
    const char* name;
    void (*act)(UI&);
    const char* outOn;
    const char* errOn;
    const char* outOff;
    const char* errOff;
  } cases[] = {
      {"Ok", [](UI& ui) { ui.Ok(); }, "\x1B[32;1mOK\x1B[0m\n", "", "OK\n", ""},
      {"Failed", [](UI& ui) { ui.Failed("x"); }, "", "\x1B[31;1mFAILED\x1B[0m\nx\n\n", "", "FAILED\nx\n\n"},
      {"Warn", [](UI& ui) { ui.Warn("careful"); }, "", "\x1B[35;1mcareful\x1B[0m\n", "", "careful\n"},
      {"Say", [](UI& ui) { ui.Say("50% done %s"); }, "50% done %s\n", "", "50% done %s\n", ""},
      {"Print", [](UI& ui) { ui.Print("p"); }, "p\n", "", "p\n", ""},
      {"Verbose", [](UI& ui) { ui.Verbose("v"); }, "v\n", "", "v\n", ""},
      {"Info", [](UI& ui) { ui.Info("i"); }, "", "i\n", "", "i\n"},
      {"Say formatted", [](UI& ui) { ui.Say("%s is %d%%", "load", 80); }, "load is 80%\n", "", "load is 80%\n", ""},
      {"Failed formatted", [](UI& ui) { ui.Failed("%v", util::Error::Text("bad")); }, "",
       "\x1B[31;1mFAILED\x1B[0m\nbad\n\n", "", "FAILED\nbad\n\n"},
  };
  // A new StringUI for each pass starts with empty streams, so a row sees only its own output.
  for (const auto& c : cases) {
    for (bool colours : {true, false}) {
      ColorScope scope(colours);
      StringUI s;
      c.act(s.ui);
      EXPECT_EQ(s.out.str(), colours ? c.outOn : c.outOff) << c.name << " colours " << colours;
      EXPECT_EQ(s.err.str(), colours ? c.errOn : c.errOff) << c.name << " colours " << colours;
    }
  }
}

TEST(UiMessages, QuietDropsOnlyTheOptionalOutput) {
  ColorScope off(false);
  StringUI s;
  s.ui.SetQuiet(true);
  EXPECT_TRUE(s.ui.Quiet());
  s.ui.Ok();
  s.ui.Verbose("v");
  s.ui.Info("i");
  s.ui.Warn("w");
  s.ui.Failed("x");
  s.ui.Say("said");
  s.ui.Error("e");
  EXPECT_EQ(s.out.str(), "said\n");
  // Failed keeps its message under quiet but loses the FAILED heading and the closing blank line:
  // "x\n" instead of "FAILED\nx\n\n".
  EXPECT_EQ(s.err.str(), "x\ne\n");
}

TEST(UiMessages, WriterAndTableUseOut) {
  ColorScope off(false);
  StringUI s;
  // Writer adds no line end, so the table header follows the braces on the same line.
  s.ui.Writer() << "{}";
  auto table = s.ui.Table({"A"});
  table->Add({"1"});
  table->Print();
  EXPECT_EQ(s.out.str(), "{}A   \n1   \n");
  EXPECT_EQ(s.err.str(), "");
}

// The answer after the prompt is written by the UI itself and already trimmed: " y\n" shows as
// "y". A last line without a line feed counts as end of input, so "y" alone fails and is not
// echoed.
TEST(Confirm, AnswersTable) {
  ColorScope off(false);
  const struct {
    const char* input;
    bool value;
    const char* error;  // prefix of the error text; null for none
    const char* out;
  } cases[] = {
      {"Y\n", true, nullptr, "Continue [y/N] ?> Y\n"},
      {"yes\n", true, nullptr, "Continue [y/N] ?> yes\n"},
      {"YES\n", true, nullptr, "Continue [y/N] ?> YES\n"},
      {" y\n", true, nullptr, "Continue [y/N] ?> y\n"},
      {"y\r\n", true, nullptr, "Continue [y/N] ?> y\n"},
      {"No\n", false, nullptr, "Continue [y/N] ?> No\n"},
      {"\n", false, nullptr, "Continue [y/N] ?> \n"},
      {"maybe\nyes\n", false, "input must be 'y', 'n', 'yes' or 'no'", "Continue [y/N] ?> maybe\n"},
      {"y", false, "Could not read from input: EOF", "Continue [y/N] ?> "},
      {"", false, "Could not read from input: EOF", "Continue [y/N] ?> "},
  };
  for (const auto& c : cases) {
    StringUI s(c.input);
    auto answer = s.ui.Confirm("Continue [y/N] ?");
    EXPECT_EQ(s.out.str(), c.out) << c.input;
    if (c.error) {
      ASSERT_FALSE(answer) << c.input;
      // The whole text is compared, so a table entry has to be the complete message.
      EXPECT_EQ(answer.error().text(), c.error) << c.input;
    } else {
      // The streamed part runs only when the assertion fails, so error() is not called on a good
      // answer.
      ASSERT_TRUE(answer) << c.input << ": " << answer.error().text();
      EXPECT_EQ(*answer, c.value) << c.input;
    }
  }
}

TEST(Confirm, BadAnswerIsTheNotBoolValueAndPromptIsColoured) {
  ColorScope on(true);
  StringUI s("maybe\n");
  // The percent sign in the argument must come through unchanged, and only the > is coloured.
  auto answer = s.ui.Confirm("This will delete gateway %s. Continue [y/N] ?", "gw%1");
  ASSERT_FALSE(answer);
  EXPECT_TRUE(IsError(answer.error(), ErrInputNotBool()));
  EXPECT_FALSE(IsError(answer.error(), ErrInputEmpty()));
  EXPECT_EQ(s.out.str(), "This will delete gateway gw%1. Continue [y/N] ?\x1B[36;1m>\x1B[0m maybe\n");
}

// Both defaults are tried, so a fixed answer to an empty line could not pass.
TEST(Confirm, DefaultAppliesToAnEmptyAnswer) {
  for (bool def : {true, false}) {
    StringUI s("\n");
    auto answer = s.ui.ConfirmWithDefault(def, "Go?");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, def);
  }
}

TEST(Ask, ReturnsTheTrimmedAnswerAndHidesPipedPasswords) {
  ColorScope off(false);
  {
    // Only the outer blanks go; the one inside the name stays.
    StringUI s("  gw 1 \n");
    auto answer = s.ui.Ask("Name");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "gw 1");
    EXPECT_EQ(s.out.str(), "Name> gw 1\n");
  }
  {
    StringUI s("s3cret\n");
    auto answer = s.ui.AskForPassword("Password");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "s3cret");
    // The caller gets the password, but out receives just the line end in its place.
    EXPECT_EQ(s.out.str(), "Password> \n");
  }
}

TEST(SelectOne, AsksAgainWithTheRangeHintUntilAValidNumber) {
  ColorScope on(true);
  testing::EnglishScope english;
  // The 4 is out of range and abc is no number; both bring the same hint and the full question
  // again, choices included.
  StringUI s("4\nabc\n2\n");
  auto chosen = s.ui.SelectOne({"a", "b", "c"}, "Pick one");
  ASSERT_TRUE(chosen) << chosen.error().text();
  // The result counts from zero, so answer 2 gives index 1.
  EXPECT_EQ(*chosen, 1);
  const std::string question = "Pick one\n1. a\n2. b\n3. c\nEnter a number\x1B[36;1m>\x1B[0m ";
  const std::string hint = "\x1B[31;1mPlease enter a number between 1 to 3.\x1B[0m\n";
  EXPECT_EQ(s.out.str(), question + "4\n" + hint + question + "abc\n" + hint + question + "2\n");
}

TEST(SelectOne, EmptyAnswerChoosesNothingAndEndOfInputFails) {
  StringUI empty("\n");
  auto none = empty.ui.SelectOne({"a", "b"}, "Pick");
  ASSERT_TRUE(none);
  // An empty answer succeeds with -1, so callers must check for it before using the result as an
  // index.
  EXPECT_EQ(*none, -1);

  // The 9 is refused and the question asked again; the input is then used up, which ends the loop
  // with an error.
  StringUI eof("9\n");
  auto failed = eof.ui.SelectOne({"a", "b"}, "Pick");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "Could not read from input: EOF");
}

TEST(ChoicesPrompt, ShowsTheCurrentChoiceAndHonoursNoLoop) {
  ColorScope off(false);
  {
    StringUI s("\n");
    std::string dest = "b";
    // The current value matches entries 2 and 3, and the later one is shown as the default. An
    // empty answer keeps dest.
    EXPECT_FALSE(s.ui.ChoicesPrompt("Zone", {"a", "b", "b"}).Resolve(&dest));
    EXPECT_EQ(dest, "b");
    EXPECT_EQ(s.out.str(), "Zone\n1. a\n2. b\n3. b\nEnter a number (3)> \n");
  }
  {
    StringUI s("0\n");
    std::string dest = "z";
    PromptOptions options;
    // With NoLoop the first bad answer is returned as an error and dest stays as it was. Its value
    // "z" is not among the choices, so the parentheses are empty.
    options.NoLoop = true;
    util::Error err = s.ui.ChoicesPrompt("Zone", {"a"}, options).Resolve(&dest);
    EXPECT_TRUE(IsError(err, ErrInputOutOfRange()));
    EXPECT_EQ(dest, "z");
    EXPECT_EQ(s.out.str(), "Zone\n1. a\nEnter a number ()> 0\n");
  }
  {
    StringUI s("1\n");
    int dest = 0;
    // The destination type is refused before anything is printed.
    EXPECT_EQ(s.ui.ChoicesPrompt("Zone", {"a"}).Resolve(&dest).text(), "Zone (unsupported destination type: int*)");
    EXPECT_EQ(s.out.str(), "");
  }
}

}  // namespace
}  // namespace vg::kit::terminal
