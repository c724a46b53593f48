// Command name to handler, as the command groups contribute them.
#pragma once

#include <map>
#include <string>

#include "cli/command.hpp"

namespace vg::plugin::commands {

class actionMap : public std::map<std::string, cli::ActionFunc> {
 public:
  using std::map<std::string, cli::ActionFunc>::map;
  // Copies every entry of `other`, replacing entries of the same name.
  void append(const actionMap& other) {
    for (const auto& [name, action] : other) (*this)[name] = action;
  }
};

}  // namespace vg::plugin::commands
