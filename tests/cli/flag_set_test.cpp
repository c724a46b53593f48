/*
 * Runs word lists through a flag set and compares either the error text or what the parse leaves
 * behind: values, set marks and remaining arguments. Each table row gets a fresh set, because a
 * parse stores its results in the set. Errors about a named flag write it with one hyphen even
 * where the input had two, while syntax errors repeat the word as typed.
 */
#include "cli/flag_set.hpp"

#include <gtest/gtest.h>

namespace vg::cli {
namespace {

using Words = std::vector<std::string>;

// The boolean has two names, so the tests can check that setting it under one is seen under the
// other.
FlagSet Flags() { return FlagSet({{FlagKind::Value, "output", ""}, {FlagKind::Bool, "force, f", ""}}); }

TEST(FlagSet, ReportsTheFlagLibrarysMessages) {
  const std::pair<Words, const char*> cases[] = {
      {{"--bogus"}, "flag provided but not defined: -bogus"},
      {{"-bogus=1", "X"}, "flag provided but not defined: -bogus"},
      {{"--Output", "json"}, "flag provided but not defined: -Output"},
      {{"--output"}, "flag needs an argument: -output"},
      {{"-f", "-output"}, "flag needs an argument: -output"},
      {{"---output"}, "bad flag syntax: ---output"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--=x"}, "bad flag syntax: --=x"},
      {{"--force=maybe"}, "invalid boolean value \"maybe\" for -force: parse error"},
      {{"-f="}, "invalid boolean value \"\" for -f: parse error"},
      {{"-f=\"a\\\n"}, "invalid boolean value \"\\\"a\\\\\\n\" for -f: parse error"},
      {{"--help"}, "flag: help requested"},
      {{"-h"}, "flag: help requested"},
  };
  for (const auto& [words, message] : cases) {
    FlagSet set = Flags();
    util::Error err = set.Parse(words);
    ASSERT_TRUE(err.is<FlagError>()) << words[0];
    EXPECT_EQ(err.text(), message) << words[0];
  }
}

TEST(FlagSet, ReadsValuesAndStopsAtTheFirstArgument) {
  struct Case {
    Words words;
    std::string output;
    // Tells --output= from an absent flag, since both leave output empty.
    bool output_set;
    bool force;
    bool force_set;
    Words args;
  };
  // The first plain word ends the flags: in -f A --output x the last two words stay arguments and
  // output is unset. A value flag takes whatever follows, so --output --force yields the value
  // --force and leaves the boolean off. When a flag repeats, the last one counts.
  const Case cases[] = {
      {{"--output", "json", "A"}, "json", true, false, false, {"A"}},
      {{"-output=json"}, "json", true, false, false, {}},
      {{"--output="}, "", true, false, false, {}},
      {{"--output", "a", "--output=b"}, "b", true, false, false, {}},
      {{"--output", "--force"}, "--force", true, false, false, {}},
      {{"-f", "A", "--output", "x"}, "", false, true, true, {"A", "--output", "x"}},
      {{"--force=false"}, "", false, false, true, {}},
      {{"-f", "--force=0"}, "", false, false, true, {}},
      {{"--", "-f"}, "", false, false, false, {"-f"}},
      {{"-", "-f"}, "", false, false, false, {"-", "-f"}},
  };
  for (const auto& c : cases) {
    FlagSet set = Flags();
    ASSERT_FALSE(set.Parse(c.words)) << c.words[0];
    EXPECT_EQ(set.String("output"), c.output) << c.words[0];
    EXPECT_EQ(set.IsSet("output"), c.output_set) << c.words[0];
    EXPECT_EQ(set.Bool("force"), c.force) << c.words[0];
    EXPECT_EQ(set.Bool("f"), c.force) << c.words[0];
    EXPECT_EQ(set.IsSet("f"), c.force_set) << c.words[0];
    EXPECT_EQ(set.Args(), c.args) << c.words[0];
  }
}

TEST(FlagSet, UnknownNamesReadAsUnset) {
  FlagSet set = Flags();
  ASSERT_FALSE(set.Parse({"-f"}));
  EXPECT_FALSE(set.IsSet("nope"));
  EXPECT_EQ(set.String("nope"), "");
  EXPECT_FALSE(set.Bool("nope"));
}

}  // namespace
}  // namespace vg::cli
