// The application: its commands, its output streams, and the run of one list of words.
#pragma once

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "util/result.hpp"

namespace vg::cli {

struct App {
  std::string Name;
  std::string Usage;    // one line
  std::string Version;  // empty: no version switch
  std::vector<Command> Commands;
  ActionFunc Action;  // runs when no command word is given; empty: the help action
  std::ostream* Writer = &std::cout;
  std::ostream* ErrWriter = &std::cerr;

  // Runs on `args`: the program name, then the words. Returns the action's error or a flag
  // error (after "Incorrect Usage" and the help). An exit error has already had its message
  // written to ErrWriter when it comes back; the caller ends the process with its status.
  util::Error Run(const std::vector<std::string>& args);

  // The command whose name or alias is `name`, or null.
  const Command* FindCommand(std::string_view name) const;
  std::vector<const Command*> VisibleCommands() const;
};

}  // namespace vg::cli
