/*
 * Checks the step that moves a command's known flags in front of its arguments, where a parser
 * that stops at the first argument can still see them. One table gives each input with its
 * expected order; the moved flags keep their order among themselves, and so do the arguments.
 * Flags that are not in the list, and everything from -- on, stay where they are.
 */
#include "cli/reorder.hpp"

#include <gtest/gtest.h>

namespace vg::cli {
namespace {

using Words = std::vector<std::string>;

struct Case {
  const char* what;
  Words in;
  Words out;
};

TEST(ReorderArgs, MovesTheCommandsFlagsToTheFront) {
  // The help flag is listed too; otherwise -h would count as unknown and stay behind GW1.
  const std::vector<Flag> flags = {
      {FlagKind::Value, "output", ""}, {FlagKind::Value, "name", ""}, {FlagKind::Bool, "force, f", ""}, HelpFlag()};
  // A value flag takes the next word along unless that word looks like a flag or is --. So GW1
  // --output json becomes --output json GW1, while GW1 --name -x becomes --name GW1 -x.
  const Case cases[] = {
      {"boolean after the argument", {"GW1", "-f"}, {"-f", "GW1"}},
      {"boolean before the argument", {"-f", "GW1"}, {"-f", "GW1"}},
      {"boolean between two arguments takes nothing along", {"G1", "-f", "C1"}, {"-f", "G1", "C1"}},
      {"long boolean between two arguments", {"G1", "--force", "C1"}, {"--force", "G1", "C1"}},
      {"boolean with a value", {"G1", "--force=true", "C1"}, {"--force=true", "G1", "C1"}},
      {"help switch takes nothing along", {"GW1", "-h", "X"}, {"-h", "GW1", "X"}},
      {"value flag takes its value along", {"GW1", "--output", "json"}, {"--output", "json", "GW1"}},
      {"value flag with one hyphen", {"GW1", "-output", "json"}, {"-output", "json", "GW1"}},
      {"value after = takes nothing along", {"GW1", "--output=json", "X"}, {"--output=json", "GW1", "X"}},
      {"a hyphen word is no value", {"GW1", "--name", "-x"}, {"--name", "GW1", "-x"}},
      {"value flag followed by a flag", {"GW1", "--name", "--output", "json"}, {"--name", "--output", "json", "GW1"}},
      {"value flag last", {"GW1", "--name"}, {"--name", "GW1"}},
      {"repeated flags keep their order", {"X", "--name", "a", "--name=b"}, {"--name", "a", "--name=b", "X"}},
      {"unknown flag after an argument stays", {"GW1", "--bogus"}, {"GW1", "--bogus"}},
      {"unknown flag before every argument stays in front", {"--bogus", "GW1"}, {"--bogus", "GW1"}},
      {"three hyphens name no flag", {"GW1", "---force"}, {"GW1", "---force"}},
      {"names are case-sensitive", {"GW1", "-F"}, {"GW1", "-F"}},
      {"-- stops the rearrangement", {"A", "--", "--output", "json", "-f"}, {"A", "--", "--output", "json", "-f"}},
      {"flags before -- still move", {"A", "-f", "--", "B", "--name", "n"}, {"-f", "A", "--", "B", "--name", "n"}},
      {"-- is never a flag's value", {"A", "--name", "--", "B"}, {"--name", "A", "--", "B"}},
      {"a lone hyphen is an argument", {"-", "-f"}, {"-f", "-"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReorderArgs(flags, c.in), c.out) << c.what;
}

}  // namespace
}  // namespace vg::cli
