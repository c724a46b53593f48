// The parser's declarative records: commands and flags as an application declares them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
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
  bool Hidden = false;  // left out of the help's options

  // The separate names, blanks trimmed: {"force", "f"}.
  std::vector<std::string> Names() const;
  bool HasName(std::string_view name) const;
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
  bool Hidden = false;    // left out of the application help
  bool HideHelp = false;  // no "help, h" switch

  // True when `name` is the command's name or one of its aliases, compared exactly.
  bool HasName(std::string_view name) const;
};

// The switch every command accepts unless it hides help, and the application's version switch.
Flag HelpFlag();
Flag VersionFlag();

}  // namespace vg::cli
