// What an action sees of its run: the parsed flags, the positional arguments, the command and
// the application.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "cli/flag_set.hpp"

namespace vg::cli {

struct App;

class Context {
 public:
  // `command` is null for the application's own context.
  Context(cli::App& app, const cli::Command* command, FlagSet flags, Context* parent = nullptr);

  cli::App& App() const { return *app_; }
  // The running command; an empty record in the application's own context.
  const cli::Command& Command() const;
  Context* Parent() const { return parent_; }

  const std::vector<std::string>& Args() const { return flags_.Args(); }
  size_t NArg() const { return flags_.Args().size(); }

  // Flags by any of their names. A flag that was not given is not set and reads as "" or false.
  bool IsSet(std::string_view name) const { return flags_.IsSet(name); }
  std::string String(std::string_view name) const { return flags_.String(name); }
  bool Bool(std::string_view name) const { return flags_.Bool(name); }

 private:
  cli::App* app_;
  const cli::Command* command_;
  FlagSet flags_;
  Context* parent_;
};

}  // namespace vg::cli
