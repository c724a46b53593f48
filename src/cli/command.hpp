// The parser's declarative records: commands and flags as an application declares them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace vg::cli {

class Context;

enum class FlagKind { Value, Bool };

// One flag; `Name` holds every name of the flag as one text, long name first ("force, f").
struct Flag {
  FlagKind Kind = FlagKind::Value;
  std::string Name;
  std::string Usage;
};

// A command's action. It returns no error (empty) on success.
using ActionFunc = std::function<util::Error(Context&)>;

struct Command {
  std::string Name;
  std::vector<std::string> Aliases;
  std::string Usage;
  std::string Description;
  std::string Category;
  std::vector<Flag> Flags;
  std::vector<Command> Subcommands;
  ActionFunc Action;
};

}  // namespace vg::cli
