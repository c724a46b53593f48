/*
 * Tests Prompt::Resolve, which asks a question and stores the converted answer through a pointer
 * whose type selects the conversion. StringUI supplies the answers and collects the output, in
 * which the answers appear as well, so the expected strings read like a whole session. A bad
 * answer prints a hint and repeats the question, unless NoLoop is set, when the error is returned.
 * The result is an error value that tests false on success.
 */
#include "kit/terminal/prompt.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <vector>

#include "terminal_fixture.hpp"

namespace vg::kit::terminal {
namespace {

using testing::ColorScope;
using testing::StringUI;

PromptOptions With(bool required, bool no_loop) {
  PromptOptions options;
  options.Required = required;
  options.NoLoop = no_loop;
  return options;
}

TEST(PromptResolve, ConvertsIntoTypedDestinations) {
  ColorScope off(false);
  {
    StringUI s("-42\n");
    std::int16_t v = 7;
    EXPECT_FALSE(s.ui.Prompt("Offset").Resolve(&v));
    EXPECT_EQ(v, -42);
    EXPECT_EQ(s.out.str(), "Offset (7)> -42\n");
  }
  {
    // The number is the largest 64-bit unsigned value. With a plus sign it is refused as not a
    // number, so an unsigned destination takes digits only.
    StringUI s("+18446744073709551615\n18446744073709551615\n");
    std::uint64_t v = 0;
    EXPECT_FALSE(s.ui.Prompt("Count").Resolve(&v));
    EXPECT_EQ(v, 18446744073709551615u);
    EXPECT_EQ(s.out.str(),
              "Count (0)> +18446744073709551615\nPlease enter a valid number.\nCount (0)> 18446744073709551615\n");
  }
  {
    StringUI s("2.5e3\n");
    double v = 0.5;
    EXPECT_FALSE(s.ui.Prompt("Ratio").Resolve(&v));
    EXPECT_EQ(v, 2500.0);
    EXPECT_EQ(s.out.str(), "Ratio (0.5)> 2.5e3\n");
  }
  {
    StringUI s("\n");
    std::string v = "gw1";
    EXPECT_FALSE(s.ui.Prompt("Name").Resolve(&v));
    EXPECT_EQ(v, "gw1");  // an empty answer keeps the value
    EXPECT_EQ(s.out.str(), "Name (gw1)> \n");
  }
  {
    StringUI s("5\n");
    // The type held by the any selects the conversion, and the answer is stored as that same type;
    // the any_cast would throw otherwise.
    std::any v = 3;
    EXPECT_FALSE(s.ui.Prompt("Any").Resolve(&v));
    EXPECT_EQ(std::any_cast<int>(v), 5);
    EXPECT_EQ(s.out.str(), "Any (3)> 5\n");
  }
}

TEST(PromptResolve, BooleanQuestionShowsTheDefault) {
  ColorScope off(false);
  const struct {
    bool start;
    // A required answer has no default, so neither letter is shown as a capital.
    bool required;
    const char* shown;
  } cases[] = {
      {false, false, "Sure [y/N]> n\n"},
      {true, false, "Sure [Y/n]> n\n"},
      {true, true, "Sure [y/n]> n\n"},
  };
  for (const auto& c : cases) {
    StringUI s("n\n");
    bool v = c.start;
    EXPECT_FALSE(s.ui.Prompt("Sure", With(c.required, false)).Resolve(&v));
    EXPECT_FALSE(v);
    EXPECT_EQ(s.out.str(), c.shown);
  }
}

TEST(PromptResolve, BadAnswersAreAskedAgainWithTheirHint) {
  ColorScope on(true);
  testing::EnglishScope english;
  const struct {
    const char* input;
    bool required;
    const char* hint;
  } cases[] = {
      {"\n", true, "Please enter value."},
      {"x\n", false, "Please enter a valid number."},
      {"300\n", false, "input is out of range"},  // does not fit the destination
  };
  for (const auto& c : cases) {
    // The good second answer ends the loop. 300 is a valid number but exceeds the int8_t maximum
    // of 127, so it gets the range hint and not the number hint.
    StringUI s(std::string(c.input) + "12\n");
    std::int8_t v = 1;
    EXPECT_FALSE(s.ui.Prompt("N", With(c.required, false)).Resolve(&v)) << c.input;
    EXPECT_EQ(v, 12);
    // A required prompt leaves out the current value, since an empty answer cannot keep it.
    const std::string question = c.required ? "N\x1B[36;1m>\x1B[0m " : "N (1)\x1B[36;1m>\x1B[0m ";
    EXPECT_EQ(s.out.str(), question + c.input + "\x1B[31;1m" + c.hint + "\x1B[0m\n" + question + "12\n");
  }
  {
    StringUI s("x\n1.5\n");
    float v = 0;
    EXPECT_FALSE(s.ui.Prompt("F").Resolve(&v));
    EXPECT_EQ(v, 1.5f);
    EXPECT_NE(s.out.str().find("Please enter a valid floating number."), std::string::npos);
  }
  {
    StringUI s("maybe\ny\n");
    bool v = false;
    EXPECT_FALSE(s.ui.Prompt("B").Resolve(&v));
    EXPECT_TRUE(v);
    EXPECT_NE(s.out.str().find("Please enter 'y', 'n', 'yes' or 'no'."), std::string::npos);
  }
}

TEST(PromptResolve, ValidationRunsBeforeConversionAndNoLoopReturnsTheError) {
  ColorScope off(false);
  PromptOptions options;
  // An empty Error means the answer is accepted. Four characters are too many, three pass.
  options.ValidateFunc = [](std::string_view answer) {
    return answer.size() > 3 ? util::Error::Text("too long") : util::Error();
  };
  {
    StringUI s("abcd\nabc\n");
    std::string v;
    EXPECT_FALSE(s.ui.Prompt("Code", options).Resolve(&v));
    EXPECT_EQ(v, "abc");
    EXPECT_EQ(s.out.str(), "Code ()> abcd\ntoo long\nCode ()> abc\n");
  }
  // Set only now, because the block above needs the loop to reach its second answer.
  options.NoLoop = true;
  const struct {
    const char* input;
    const util::Error* expected;  // null: the validation's own error
  } cases[] = {
      {"abcd\n", nullptr},
      {"12a\n", &ErrInputNotNumber()},
      {"-1\n", &ErrInputNotNumber()},
  };
  for (const auto& c : cases) {
    StringUI s(c.input);
    unsigned v = 9;
    util::Error err = s.ui.Prompt("U", options).Resolve(&v);
    ASSERT_TRUE(err) << c.input;
    // A failed Resolve must leave the destination as it was.
    EXPECT_EQ(v, 9u);
    if (c.expected) {
      EXPECT_TRUE(IsError(err, *c.expected)) << c.input;
    } else {
      EXPECT_EQ(err.text(), "too long");
    }
  }
}

TEST(PromptResolve, InputErrorsAreDistinctValues) {
  const util::Error* all[] = {&ErrInputEmpty(), &ErrInputNotNumber(), &ErrInputNotFloatNumber(), &ErrInputNotBool(),
                              &ErrInputOutOfRange()};
  for (const auto* a : all) {
    // Compares every pair, so each error must match itself and none of the others.
    for (const auto* b : all) EXPECT_EQ(IsError(*a, *b), a == b);
  }
  // An error made from text alone does not match, so callers have to return the shared values for
  // IsError to recognise them.
  EXPECT_FALSE(IsError(util::Error::Text("input is empty"), ErrInputEmpty()));
  EXPECT_EQ(ErrInputNotFloatNumber().text(), "input is not a floating point number");
}

// A type Resolve has no conversion for. Its qualified name is part of an expected message below,
// so renaming or moving it means changing that text.
struct Custom {};

TEST(PromptResolve, UnusableDestinationsFailWithoutReading) {
  StringUI s("1\n");
  Prompt p = s.ui.Prompt("Q");
  int* none = nullptr;
  Custom custom;
  std::any odd = std::vector<int>{};
  std::any empty;
  // Nothing can be stored through a pointer to const, so it is reported as an unknown type.
  const int fixed = 1;
  EXPECT_EQ(p.Resolve(5).text(), "Q (invalid destination: non-pointer int)");
  EXPECT_EQ(p.Resolve(none).text(), "Q (invalid destination: nil)");
  EXPECT_EQ(p.Resolve(nullptr).text(), "Q (invalid destination: nil)");
  EXPECT_EQ(p.Resolve(&custom).text(),
            "Q (invalid destination: unknown type vg::kit::terminal::(anonymous namespace)::Custom*)");
  EXPECT_EQ(p.Resolve(&fixed).text(), "Q (invalid destination: unknown type int const*)");
  EXPECT_EQ(p.Resolve(&empty).text(), "Q (invalid destination: pointer to an interface of an unknown type <nil>)");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The rest of the vector's type name depends on the standard library.
  EXPECT_EQ(p.Resolve(&odd).text().rfind(
                "Q (invalid destination: pointer to an interface of an unknown type std::vector<int", 0),
            0u);
  EXPECT_EQ(s.out.str(), "");
  // The read position is still 0, so the waiting "1" was not consumed: a destination is checked
  // before anything is asked or read.
  EXPECT_EQ(s.in.tellg(), 0);
}

}  // namespace
}  // namespace vg::kit::terminal
