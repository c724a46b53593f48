/*
 * Tests the three parts of colour support: the functions that wrap text in sequences, the decision
 * whether colours are on, and Decolorize, which strips sequences again. The decision is tested
 * first as a plain function of its inputs, then through the environment, where EnvScope sets
 * variables and puts the old values back. Decolorize is checked on chosen edge cases and then
 * exhaustively against a regular expression.
 */
#include "kit/terminal/colors.hpp"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "terminal_fixture.hpp"

namespace vg::kit::terminal {
namespace {

using testing::ColorScope;

TEST(ColorFunctions, WrapInTheirSgrSequenceOnlyWhenColoursAreOn) {
  const struct {
    std::string (*color)(std::string_view);
    const char* wrapped;
  } cases[] = {
      {HeaderColor, "\x1B[1mtext\x1B[0m"},
      {CommandColor, "\x1B[33;1mtext\x1B[0m"},
      {FailureColor, "\x1B[31;1mtext\x1B[0m"},
      {SuccessColor, "\x1B[32;1mtext\x1B[0m"},
      {EntityNameColor, "\x1B[36;1mtext\x1B[0m"},
      {PromptColor, "\x1B[36;1mtext\x1B[0m"},
      {TableContentHeaderColor, "\x1B[36;1mtext\x1B[0m"},
      {WarningColor, "\x1B[35;1mtext\x1B[0m"},
  };
  for (const auto& c : cases) {
    {
      // The inner block ends this scope before the next one starts, so the two settings never
      // overlap.
      ColorScope on(true);
      EXPECT_EQ(c.color("text"), c.wrapped);
    }
    ColorScope off(false);
    EXPECT_EQ(c.color("text"), "text");
  }
}

// Only the exact lower-case words decide. "TRUE" gives off without a console and on with one, just
// as an empty setting does.
TEST(ColorDecision, SettingIsExactElseTheConsoleDecides) {
  const struct {
    const char* setting;
    bool console;
    bool on;
  } cases[] = {
      {"false", true, false}, {"true", false, true}, {"TRUE", false, false}, {"TRUE", true, true},
      {"False", true, true},  {"", true, true},      {"", false, false},     {"1", false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorsEnabledFor(c.setting, c.console), c.on) << c.setting;
}

// A value that is neither "true" nor "false" says nothing, so NO_COLOR and TERM=dumb still count.
TEST(ColorDecision, AnInvalidSettingFallsThroughToNoColorAndTerm) {
  const struct {
    const char* setting;
    const char* no_color;
    const char* term;
    bool on;
  } cases[] = {
      {"TRUE", "1", "xterm", false}, {"1", "", "dumb", false},    {"no", "1", "", false},
      {"no", "", "xterm", true},     {"true", "1", "dumb", true}, {"", "1", "", false},
  };
  for (const auto& c : cases) {
    // The console argument stays true, so a result of off can only come from the setting, no_color
    // or term.
    EXPECT_EQ(ColorsEnabledFor(c.setting, true, c.no_color, c.term), c.on) << c.setting << " " << c.no_color;
  }
}

// Sets an environment variable for one scope (nullopt: unset).
class EnvScope {
 public:
  EnvScope(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before Set runs, because setenv and unsetenv may invalidate the
    // pointer getenv returned. A variable that was not set leaves before_ empty, and the
    // destructor then unsets it again.
    if (const char* old = std::getenv(name)) before_ = old;
    Set(value);
  }
  ~EnvScope() { Set(before_); }

 private:
  void Set(const std::optional<std::string>& v) {
    if (v) {
      setenv(name_, v->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Only the pointer is kept, so the name must outlive the scope; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> before_;
};

TEST(ColorDecision, CurrentNameWinsOverTheOlderOneUnlessEmpty) {
  const struct {
    std::optional<std::string> current;
    std::optional<std::string> older;
    bool on;
  } cases[] = {
      {std::nullopt, "false", false},
      {"", "true", true},
      {"false", "true", false},
      {"true", "false", true},
  };
  for (const auto& c : cases) {
    EnvScope a("KAVEXCLOUD_COLOR", c.current);
    EnvScope b("LUMORA_COLOR", c.older);
    // Each row ends in an exact "true" or "false", so the result does not depend on where the
    // test's output goes. The rows differ within one process, so ColorsEnabled has to follow the
    // environment as it is at each call.
    EXPECT_EQ(ColorsEnabled(), c.on) << c.current.value_or("(unset)") << " " << c.older.value_or("(unset)");
  }
}

TEST(Decolorize, RemovesOneAndTwoParameterSequences) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"\x1B[36;1mgw1\x1B[0m", "gw1"}, {"\x1B[1mbold\x1B[m", "bold"},    {"a\x1B[Kb\x1B[2K\x1B[|c", "abc"},
      {"\x1B[99;99mx", "x"},           {"\x1B[1;2;3mx", "\x1B[1;2;3mx"},  // three parameters stay
      {"\x1B[123mx", "\x1B[123mx"},                                       // three digits stay
      {"\x1B[;1mx", "\x1B[;1mx"},      {"\x1B[1;mx", "\x1B[1;mx"},       {"\x1B[1Hx", "\x1B[1Hx"},
      {"\x1B\x1B[0mx", "\x1Bx"},       {"[0m plain", "[0m plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decolorize(c.in), c.out) << testing::Visible(c.in);
}

// The hand-written matcher must agree with the pattern it stands for on every short string over
// the characters that matter.
TEST(Decolorize, AgreesWithThePattern) {
  // Inside the brackets the bar is an ordinary character, so ESC[| is a complete sequence too and
  // must be removed.
  const RE2 pattern("\\x1B\\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K]");
  ASSERT_TRUE(pattern.ok());
  const std::string alphabet = "\x1B[019;m|Kx";
  std::string s;
  int checked = 0;
  // Every string of length 1 to 6 over the alphabet, each prefixed with "ESC[" half the time.
  std::function<void(std::size_t)> walk = [&](std::size_t depth) {
    if (!s.empty()) {
      for (const std::string& prefix : {std::string(), std::string("\x1B[")}) {
        std::string expected = prefix + s;
        RE2::GlobalReplace(&expected, pattern, "");
        // On failure this returns only from the current call of the lambda; the HasFatalFailure
        // check below stops the callers' loops as well.
        ASSERT_EQ(Decolorize(prefix + s), expected) << testing::Visible(prefix + s);
        ++checked;
      }
    }
    if (depth == 0) return;
    for (char c : alphabet) {
      s.push_back(c);
      walk(depth - 1);
      s.pop_back();
      if (HasFatalFailure()) return;
    }
  };
  // Ten characters at depth 5 give 10 + 100 + 1,000 + 10,000 + 100,000 = 111,110 strings, each
  // tested with and without the prefix: 222,220 checks. The lower bound below catches a walk that
  // ends early without a failure.
  walk(5);
  EXPECT_GT(checked, 100000);
}

}  // namespace
}  // namespace vg::kit::terminal
